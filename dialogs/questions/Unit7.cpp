// Question 7: only the Neckar passes. The two long options go on in plain labels beneath them,
// which select nothing when clicked.
#include "dialogs/questions/Unit7.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds four radio buttons inside GroupBox1; the long second and fourth options are cut and
// continued in Label3, Label1 and Label2, placed under them at the indent of the button text.
TFFrage7::TFFrage7(QuizState& state) : Form(u"Frage 7 von 15"_s, {473, 196}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red, 175};
    // clang-format off
    GroupBox1      = new GroupBox(this, {16, 16, 297, 145}, u"Warum ist in Mannheim der Rhein so grau?"_s);
    RBBasf         = new RadioButton(GroupBox1, {8, 24, 193, 17}, u"Weil die BASF in der Nähe liegt"_s);
    // The caption ends with a space at the cut and Label3 carries the rest, so changing one
    // wording means changing the other and the accessible name below.
    RBAbwaesser    = new RadioButton(GroupBox1, {8, 40, 281, 17}, u"Weil Mannheim alle seine Abwässer ungeklärt in den "_s);
    Label3         = new Label(GroupBox1, {24, 56}, u"Rhein leitet"_s);
    RBNeckar       = new RadioButton(GroupBox1, {8, 72, 185, 17}, u"Weil der Neckar hineinfließt"_s);
    RBLudwigshafen = new RadioButton(GroupBox1, {8, 88, 273, 17}, u"Weil Ludwigshafen am anderen Rheinufer in Rhein-"_s);
    Label1         = new Label(GroupBox1, {24, 104}, u"land-Pfalz liegt und damit nicht so strenge Umweltauf-"_s);
    Label2         = new Label(GroupBox1, {24, 120}, u"lagen zu beachten hat."_s);
    Label4         = new Label(this, {336, 16}, u" Themengebiet:"_s, heading);
    Label5         = new Label(this, {344, 40}, u"Erdkunde/Kultur"_s, topic);
    BtnOK          = new Button(this, ButtonKind::OK, u"&OK"_s, {344, 120, 81, 25});
    BtnAbbrechen   = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {344, 152, 81, 25});
    Label6         = new Label(this, {16, 168}, u"Passwort für Frage 7: wohlgemut"_s, jumpCode);
    // clang-format on
    introduce(this, Label4, Label5, GroupBox1->title());
    // The options that go on in a label are read whole: a listener hears no half sentence.
    RBAbwaesser->setAccessibleName(u"Weil Mannheim alle seine Abwässer ungeklärt in den Rhein leitet"_s);
    // Written whole, with Rheinland-Pfalz unbroken where the caption and Label1 split it as Rhein-
    // and land-Pfalz; keep this text in step with the caption and both labels.
    RBLudwigshafen->setAccessibleName(u"Weil Ludwigshafen am anderen Rheinufer in Rheinland-Pfalz liegt und "
                                      u"damit nicht so strenge Umweltauflagen zu beachten hat."_s);
    // OK stays grey until an option is clicked, so the default Wahl7 of 0, the first option, is
    // never scored unchosen.
    BtnOK->setEnabled(false);
    setHint(BtnOK, u"Klicken Sie hier, wenn Sie des Pudels Kern gefunden haben"_s);
    setHint(BtnAbbrechen, u"Hier steh' ich nun, ich armer Thor und bin so klug als wie zuvor..."_s);
    // The labels are not tab stops, so the keyboard reaches only the four buttons inside the
    // group, after OK and Aufgeben.
    setTabStops(this, {BtnOK, BtnAbbrechen, GroupBox1});
    setTabStops(GroupBox1, {RBBasf, RBAbwaesser, RBNeckar, RBLudwigshafen});

    RBBasf->onClick([this] { RBBasfClick(); });
    RBAbwaesser->onClick([this] { RBAbwaesserClick(); });
    RBNeckar->onClick([this] { RBNeckarClick(); });
    RBLudwigshafen->onClick([this] { RBLudwigshafenClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAbbrechen->onClick([this] { BtnAbbrechenClick(); });
}

void TFFrage7::RBBasfClick() {
    Wahl7 = 0;
    BtnOK->setEnabled(true);
}

void TFFrage7::RBAbwaesserClick() {
    Wahl7 = 1;
    BtnOK->setEnabled(true);
}

// The one value that passes; reordering the outcome table means changing these numbers too.
void TFFrage7::RBNeckarClick() {
    Wahl7 = 2;
    BtnOK->setEnabled(true);
}

void TFFrage7::RBLudwigshafenClick() {
    Wahl7 = 3;
    BtnOK->setEnabled(true);
}

// Indices follow screen order, 0 to 3; only index 2, the Neckar, carries nextStep(7) and no
// failureVerdict. The wastewater answer gives two remarks before the verdict. at() throws beyond
// index 3, which no handler stores.
void TFFrage7::BtnOKClick() {
    // By the value of Wahl7.
    const std::array<Outcome, 4> outcomes{{
        {{u"Die BASF ist nun auch nicht an allem Schuld!"_s, failureVerdict()}, Step::Ende},
        {{u"In Karlsruh´ ist die Residenz, in Mannheim die Fabrik..."_s,
          u"...aber trotzdem sind die Abwässer nicht so dreckig, dass sie den ganzen Rhein versauen!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"In Maxau ist der Rhein noch blau, in Mannheim wird er grau - Da fließt ja auch der Neckar rein, "
          u"die alte Schwabensau!"_s},
         nextStep(7)},
        {{u"Die Rheinland-Pfälzer sind nicht so dreckig wie die Schwaben. Also kommt der Dreck sicher nicht "
          u"von Ludwigshafen, sondern aus dem Schwabenland (DAS WAR EIN TIPP)!"_s,
          failureVerdict()},
         Step::Ende},
    }};
    conclude(state_, outcomes.at(Wahl7));
}

// Giving up ends with a hint and Step::Ende but no failureVerdict.
void TFFrage7::BtnAbbrechenClick() {
    conclude(state_,
             {{u"Kleiner Tipp für´s nächste mal: Vom Badnerlied gibt es auch inoffizielle Strophen!"_s},
              Step::Ende});
}
