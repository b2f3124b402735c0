// Name entry: every change trims both fields and gives the other field what is left of the
// 25 characters; the two choices are open only while both names are there.
#include "dialogs/reward/Unit22.h"

#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

constexpr int nameBudget = 25;
constexpr int firstMaxChars = 22;

// Writes the trimmed text back only when trimming changed it: an unchanged write would be
// skipped anyway, and this keeps the nested change handlers to one level.
void trimField(Edit* field) {
    const QString trimmed = trimBlanks(field->text());
    if (trimmed != field->text())
        field->setFieldText(trimmed);
}

} // namespace

TFName::TFName(QuizState& state) : Form(u"Velmorant"_s, {378, 211}), state_(state) {
    const Font title{u"Arial"_s, 19, Bold, Colour::Maroon};
    const Font note{u"MS Sans Serif"_s, 11, Bold, Colour::Navy};
    const Font field{u"MS Sans Serif"_s, 16, Bold, Colour::Navy};
    // clang-format off
    Label1    = new Label(this, {16, 16}, u"Bitte geben Sie ihren Namen ein:"_s, title);
    Label4    = new Label(this, {16, 48}, u"Ihnen stehen insgesamt höchstens 25 Zeichen zur Verfügung)"_s, note);
    Label2    = new Label(this, {16, 80}, u"Vorname:"_s, field);
    EVorname  = new Edit(this, {120, 80, 241, 21});
    Label3    = new Label(this, {16, 120}, u"Nachname:"_s, field);
    ENachname = new Edit(this, {120, 120, 241, 21});
    BtnPrint  = new Button(this, ButtonKind::All, u"&Drucken"_s, {16, 168, 105, 25});
    BtnShow   = new Button(this, ButtonKind::OK, u"&Nur Anzeigen"_s, {136, 168, 105, 25});
    BitBtn2   = new Button(this, ButtonKind::Cancel, u"&Abbrechen"_s, {256, 168, 105, 25});
    // clang-format on
    EVorname->setMaxChars(firstMaxChars);
    ENachname->setMaxChars(firstMaxChars);
    EVorname->setAccessibleName(u"Vorname"_s);
    ENachname->setAccessibleName(u"Nachname"_s);
    // A blind player hears what a sighted one sees: a letter that does not appear, and buttons
    // that stay grey until both names are there.
    for (Edit* name : {EVorname, ENachname})
        name->setRefusalNote(u"Abgelehnt: Vor- und Nachname haben zusammen höchstens 25 Zeichen"_s);
    for (Button* choice : {BtnPrint, BtnShow})
        choice->setAccessibleDescription(u"Wählbar, sobald Vor- und Nachname eingetragen sind"_s);
    BtnPrint->setEnabled(false);
    BtnShow->setEnabled(false);
    setTabStops(this, {EVorname, ENachname, BtnPrint, BtnShow, BitBtn2});

    EVorname->onChange([this] { EVornameChange(); });
    ENachname->onChange([this] { ENachnameChange(); });
    BtnShow->onClick([this] { BtnShowClick(); });
    BtnPrint->onClick([this] { BtnPrintClick(); });
    BitBtn2->onClick([this] { BitBtn2Click(); });
}

void TFName::EVornameChange() {
    trimField(ENachname);
    trimField(EVorname);
    ENachname->setMaxChars(nameBudget - visibleLength(EVorname->text()));
    enableChoices();
}

void TFName::ENachnameChange() {
    trimField(EVorname);
    trimField(ENachname);
    EVorname->setMaxChars(nameBudget - visibleLength(ENachname->text()));
    enableChoices();
}

void TFName::enableChoices() {
    const bool complete = !ENachname->text().isEmpty() && !EVorname->text().isEmpty();
    BtnPrint->setEnabled(complete);
    BtnShow->setEnabled(complete);
}

void TFName::BtnShowClick() {
    takeName(0);
}

void TFName::BtnPrintClick() {
    takeName(1);
}

void TFName::takeName(uint8_t print) {
    state_.UrkundenName = EVorname->text() + u' ' + ENachname->text();
    state_.Schritt = Step::Urkunde;
    state_.UrkundeDrucken = print;
}

void TFName::BitBtn2Click() {
    state_.Schritt = Step::Glueckwunsch;
}
