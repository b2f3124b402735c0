// Every label of every window shows the text it is designed to show, at its place: a table of
// the designed texts, kept here and not taken from the program, against what each window shows.
// Texts the design leaves to us (addresses, names, a song line) are matched by their form.
#include "app/UHaupt.h"
#include "dialogs/side/Unit18.h"
#include "support/QuizRun.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A label as designed: its place in its container (the window, or the group box it lies in)
// and its text, or the form its text must have.
struct Designed {
    // Only fault messages use this name; the test finds the label by its position alone, so a
    // renamed label with the right place and text still passes.
    const char* name;
    // These are compared with the label's pos(), which is relative to its parent widget. A label
    // inside a group box therefore gives group box coordinates, not window coordinates.
    int left, top;
    // When pattern is false, the label's text must equal this exactly, including leading or
    // trailing spaces such as " Themengebiet:". A default QString(), as used for the certificate's
    // name and date labels, requires the label to show no text.
    QString text;
    // When true, text is a regular expression that is anchored before matching, so it must cover
    // the label's whole text and not just part of it.
    bool pattern = false;
};

// One data row of the labels test. which is the row tag, shown is the widget whose child labels
// are searched, and labels is every label that widget is meant to have.
struct Window {
    QString which;
    QWidget* shown;
    QList<Designed> labels;
};

// Builds a pattern entry. Designed is an aggregate, so the braces fill name, left, top, text and
// then pattern in declaration order.
Designed like(const char* name, int left, int top, const QString& pattern) {
    return {name, left, top, pattern, true};
}

const QString email = u"[^@\\s]+@[^@\\s]+\\.[a-z]+"_s;
// Anchored, this needs the text to start and end with a non-space character. The group is
// optional, so a single character such as "X" matches, while " X" and "X " do not.
const QString name = u"\\S(.*\\S)?"_s;

} // namespace

// QTest::addColumn and QFETCH keep their values in QVariant, so the list type has to be a
// registered metatype before either can use it.
Q_DECLARE_METATYPE(QList<Designed>)

class Texts : public QObject {
    Q_OBJECT

private:
    // This owns every window in the table. The widget pointers that table() returns are only valid
    // between initTestCase and cleanupTestCase.
    std::unique_ptr<Velmorant> program;

    // Builds a new list on each call by asking program for its windows, so it dereferences program
    // and must not run before initTestCase.
    QList<Window> table() const;

private Q_SLOTS:
    // QtTest runs initTestCase before any other test function and before labels_data, so every
    // later call to table() sees the same program.
    void initTestCase() { program = createProgram(); }
    // Destroys the program after the last test. Any widget pointer taken from table() dangles
    // after this point.
    void cleanupTestCase() { program.reset(); }

    void labels_data();
    // Runs once for each row of labels_data, and so checks one window per run.
    void labels();
    // Checks that the table and the program's windows are the same set, so a newly added window
    // cannot go untested.
    void tableCoversEveryWindow();
};

// Holds 25 rows in this order: the welcome window, questions 1 to 15, then the congratulations,
// info, jump code, passwords, membership, answers, thanks, name entry and certificate windows.
// Within one window, no two entries may share a position in the same parent. Entries made with
// like() use regular expressions. For example, "Fax: {4}" requires "Fax:" followed by exactly four
// spaces before the number.
QList<Window> Texts::table() const {
    // clang-format off
    return {
        {u"the welcome window"_s, program->FVelmorant.get(), {
            {"Label1", 16, 8, u"Hallo! Sie sind ein Badner oder möchten sich zumindest Badner nennen?"_s},
            {"Label2", 16, 24, u"Dann haben Sie bitte Verständnis dafür, dass der Staat Baden nicht jedem"_s},
            {"Label3", 16, 40, u"dahergelaufenen Deppen seine Staatsbürgerschaft aushändigt."_s},
            {"Label4", 16, 56, u"Wenn Sie die badische Staatsbürgerschaft erhalten möchten, so müssen"_s},
            {"Label5", 16, 72, u"Sie zuerst einige Fragen zu unserem geliebten Land richtig beantworten!"_s},
            {"Label11", 16, 96, u"Doch zuvor noch eine (durchaus ernst gemeinte) WARNUNG:"_s},
            {"Label7", 16, 112, u"Der Velmorant ist nur ein Gag! Wenn Sie ein Schwabe sind, "_s},
            {"Label8", 16, 128, u"dann machen Sie den Test bitte nur, wenn Sie über Beleidi-"_s},
            {"Label9", 16, 144, u"gungen gegenüber ihrer 'Volksgruppe' mit Spaß hinwegsehen"_s},
            {"Label10", 16, 160, u"können Ansonsten beenden sie besser gleich das Programm..."_s},
            {"Label6", 112, 192, u"Sind Sie bereit?"_s},
        }},
        {u"question 1"_s, program->dialogFor(1), {
            {"Label1", 40, 24, u"Sind Sie ein Schwabe, Bayer oder Sachse?"_s},
        }},
        {u"question 2"_s, program->dialogFor(2), {
            {"Label2", 257, 16, u"Themengebiet:"_s},
            {"Label1", 257, 40, u"Politik/Erdkunde"_s},
            {"Label3", 16, 136, u"Passwort für Frage 2: kuckucksei1965"_s},
        }},
        {u"question 3"_s, program->dialogFor(3), {
            {"Label1", 296, 24, u"Themengebiet"_s},
            {"Label2", 296, 48, u"Kultur/Politik"_s},
            {"Label3", 24, 136, u"Passwort für Frage 3: Stadttor"_s},
        }},
        {u"question 4"_s, program->dialogFor(4), {
            {"Label9", 16, 16, u"Themengebiet:"_s},
            {"Label10", 152, 16, u"Kultur/Politk/Erdkunde"_s},
            {"Label1", 16, 48, u"Sie kennen das Badnerlied zumindest vom Namen her. Beweisen Sie, dass"_s},
            {"Label2", 16, 64, u"Sie auch den Text auswendig können, indem Sie die fehlende Textstelle"_s},
            {"Label3", 16, 80, u"vervollständigen:"_s},
            {"Label4", 16, 112, u"In Karlsruh' ist die Residenz,"_s},
            {"Label5", 16, 136, u"In"_s},
            {"Label7", 112, 136, u"die Fabrik"_s},
            {"Label6", 16, 160, u"In Rastatt steht die Festung"_s},
            {"Label8", 16, 184, u"Und das ist Badens Glück"_s},
            {"Label11", 16, 272, u"Passwort für Frage 4: Wiesenhang"_s},
        }},
        {u"question 5"_s, program->dialogFor(5), {
            {"Label1", 224, 24, u" Themengebiet:"_s},
            {"Label2", 232, 48, u"Politik"_s},
            {"Label3", 24, 144, u"Passwort für Frage 5: Sommerfest"_s},
        }},
        {u"question 6"_s, program->dialogFor(6), {
            {"Label1", 248, 16, u" Themengebiet:"_s},
            {"Label2", 264, 40, u"Erdkunde"_s},
            {"Label3", 16, 168, u"Passwort für Frage 6: Dampfnudelei"_s},
        }},
        {u"question 7"_s, program->dialogFor(7), {
            {"Label3", 24, 56, u"Rhein leitet"_s},
            {"Label1", 24, 104, u"land-Pfalz liegt und damit nicht so strenge Umweltauf-"_s},
            {"Label2", 24, 120, u"lagen zu beachten hat."_s},
            {"Label4", 336, 16, u" Themengebiet:"_s},
            {"Label5", 344, 40, u"Erdkunde/Kultur"_s},
            {"Label6", 16, 168, u"Passwort für Frage 7: wohlgemut"_s},
        }},
        {u"question 8"_s, program->dialogFor(8), {
            {"Label4", 288, 16, u" Themengebiet:"_s},
            {"Label5", 296, 40, u"Erdkunde/Kultur"_s},
            {"Label3", 24, 144, u"Passwort für Frage 8: TSVLindach"_s},
        }},
        {u"question 9"_s, program->dialogFor(9), {
            {"Label4", 233, 16, u" Themengebiet:"_s},
            {"Label5", 240, 40, u"Badische Linguistik"_s},
            {"Label3", 16, 144, u"Passwort für Frage 9: Albtalweg"_s},
        }},
        {u"question 10"_s, program->dialogFor(10), {
            {"Label6", 24, 16, u"Themengebiet:"_s},
            {"Label7", 160, 16, u"Geschichte"_s},
            {"Label1", 24, 56, u"Wie hieß der berühmte Badische Revolutionär,"_s},
            {"Label2", 24, 80, u"der am 28.9.1811 in Eichtersheim bei Sinsheim"_s},
            {"Label3", 24, 104, u"geboren wurde?"_s},
            {"Label4", 24, 152, u"Anselm Jakob Till"_s},
            {"Label5", 24, 248, u"Passwort für Frage 10: Turnerbund1903"_s},
        }},
        {u"question 11"_s, program->dialogFor(11), {
            {"Label1", 24, 16, u"Themengebiet:"_s},
            {"Label2", 160, 16, u"Kultur"_s},
            {"Label3", 24, 48, u"Welcher \"Deutsche Demokratische Freistaat\""_s},
            {"Label4", 24, 72, u"behauptet unverschämter Weise, wir hätten"_s},
            {"Label5", 24, 96, u"das Badnerlied von ihm geklaut?"_s},
            {"Label6", 32, 184, u"Passwort für Frage 11: Hochmoorkranich"_s},
        }},
        {u"question 12"_s, program->dialogFor(12), {
            {"Label4", 32, 16, u"Themengebiet:"_s},
            {"Label5", 160, 16, u"Geschichte"_s},
            {"Label1", 32, 64, u"In welcher Stadt wurden am 12.9.1847 die"_s},
            {"Label2", 24, 88, u"\"Forderungen des Volkes in Baden\""_s},
            {"Label3", 32, 120, u"verabschiedet???"_s},
            {"Label6", 16, 200, u"Passwort für Frage 12: FlaggeBlauGelb"_s},
        }},
        {u"question 13"_s, program->dialogFor(13), {
            {"Label2", 24, 16, u"Themengebiet:"_s},
            {"Label3", 144, 16, u"Volksweisheiten"_s},
            {"Label4", 32, 48, u"Schwowe schaffe,"_s},
            {"Label5", 32, 88, u"Badner"_s},
            {"Label6", 8, 24, u"Um Rechtschreibfehler zu"_s},
            {"Label7", 8, 40, u"vermeiden, geben Sie das"_s},
            {"Label8", 8, 56, u"fehlende Wort am besten"_s},
            {"Label9", 8, 72, u"in HOCHDEUTSCH ein."_s},
            {"Label10", 24, 136, u"Passwort für Frage 13: Kirschbluete"_s},
        }},
        {u"question 14"_s, program->dialogFor(14), {
            {"Label4", 16, 16, u"Themengebiet:"_s},
            {"Label1", 160, 16, u"Badische Linguistik"_s},
            {"Label2", 16, 56, u"Zählen Sie 5 Wurstsorten mit 'U' auf. Trennen Sie, WENN NÖTIG, die"_s},
            {"Label3", 16, 72, u"einzelnen Worte durch Kommata."_s},
            {"Label6", 16, 104, u"WICHTIG: Da es keine einheitliche badische Rechtschreibung gibt,"_s},
            {"Label7", 80, 120, u"tippen Sie den badischen Text auf jeden Fall nochmal"_s},
            {"Label5", 80, 136, u"auf Hochdeutsch ein, damit das Programm die Ergebnisse"_s},
            {"Label8", 80, 152, u"einwandfrei überprüfen kann. WICHTIG ist auch, dass die"_s},
            {"Label9", 80, 168, u"badischen Ergebnisse mit 'U' anfangen. Mit welchem Buch-"_s},
            {"Label10", 80, 184, u"staben die Wörter auf Hochdeutsch beginnen, ist wurst-egal."_s},
            {"Label11", 8, 216, u"Badisch"_s},
            {"Label12", 8, 256, u"Hochdeutsch"_s},
            {"Label13", 8, 296, u"Passwort für Frage 14: TheaterMannsfeld"_s},
        }},
        {u"question 15"_s, program->dialogFor(15), {
            {"Label4", 16, 16, u"Themengebiet:"_s},
            {"Label1", 152, 16, u"Wirtschaft"_s},
            like("Label2", 40, 64, u".*\\b(Mercedes|Benz)\\b.*\\.\\.\\."_s),
            {"Label3", 16, 120, u"Auch wenn die Schwaben Daimler-Chrysler gerne für sich"_s},
            {"Label5", 16, 136, u"beanspruchen und den Namen des Badners Benz aus dem"_s},
            {"Label7", 16, 152, u"Konzernnamen gestrichen haben, heißt die Tochterfirma"_s},
            {"Label6", 16, 168, u"auch weiterhin immer noch Mercedes-Benz und nicht Daimler."_s},
            {"Label8", 16, 184, u"Auch ist Stuttgart nicht die einzige Stadt, in der Benz produ-"_s},
            {"Label9", 16, 200, u"ziert. "_s},
            {"Label10", 16, 240, u"Wie heißt die badische Stadt, in der die A-Klasse gebaut wird?"_s},
            {"Label11", 16, 312, u"Passwort für Frage 15: 5830264"_s},
        }},
        {u"congratulations"_s, program->dialogFor(Step::Glueckwunsch), {
            {"Label1", 48, 16, u"Herzlichen Glückwunsch!!!"_s},
            {"Label2", 32, 64, u"Sie haben alle 15 Fragen richtig beantwortet und"_s},
            {"Label3", 40, 80, u"es somit verdient, sich badischer Staatsbürger"_s},
            {"Label4", 152, 96, u"zu nennen."_s},
            {"Label11", 24, 408, u"Der Larvinor e.V."_s},
        }},
        {u"info"_s, program->FText2.get(), {
            {"Label6", 24, 16, u"Der Velmorant"_s},
            like("Label1", 24, 56, u".*\\b(19|20)\\d\\d\\b.*\\S"_s),
            {"Label2", 24, 72, u"Verbesserungsvorschläge und Fragen an:"_s},
            like("Label3", 24, 104, u"e-mail: "_s + email),
            like("Label4", 24, 120, u"Fax: {4}[+(0-9][0-9 /()+-]*[0-9]"_s),
        }},
        {u"jump code"_s, program->dialogFor(Step::Passwort), {
            {"Label1", 16, 16, u"Der Velmorant besteht aus 15 Fragen. Die ersten 9 Fragen sind absolutes badisches Grundwissen und müssen"_s},
            {"Label2", 16, 32, u"auf Anhieb richtig beantwortet werden., sonst bricht das Programm ab. Ab der 10. Frage haben Sie jeweils 3"_s},
            {"Label3", 16, 48, u"Versuche. Sie erhalten aber zu jeder Frage ein Passwort. Wenn Sie den Test nicht auf Anhieb bestehen, können"_s},
            {"Label4", 16, 64, u"Sie somit direkt zu der Frage springen, an der Sie gescheitert sind."_s},
            {"Label5", 16, 96, u"Falls Sie schon ein Passwort besitzen, so tippen Sie dieses bitte unten ein und bestätigen es mit Klick auf 'OK'. "_s},
            {"Label6", 16, 112, u"Ansonsten klicken Sie bitte direkt auf 'OK'. Mit 'Abbrechen' beenden Sie den Velmorant."_s},
        }},
        {u"passwords list"_s, program->dialogFor(Step::Passwoerter), {
            {"Pws", 16, 16, u"Hier die Passwörter für die Velmorant-Fragen:"_s},
            {"Frage 2", 16, 64, u"Frage 2:"_s},
            {"code 2", 88, 64, u"Kuckucksei1965"_s},
            {"Frage 3", 16, 88, u"Frage 3:"_s},
            {"code 3", 88, 88, u"Stadttor"_s},
            {"Frage 4", 16, 112, u"Frage 4:"_s},
            {"code 4", 88, 112, u"Wiesenhang"_s},
            {"Frage 5", 16, 136, u"Frage 5:"_s},
            {"code 5", 88, 136, u"Sommerfest"_s},
            {"Frage 6", 16, 160, u"Frage 6:"_s},
            {"code 6", 88, 160, u"Dampfnudelei"_s},
            {"Frage 7", 16, 184, u"Frage 7:"_s},
            {"code 7", 88, 184, u"wohlgemut"_s},
            {"Frage 8", 16, 208, u"Frage 8:"_s},
            {"code 8", 88, 208, u"TSVLindach"_s},
            {"Frage 9", 232, 64, u"Frage 9:"_s},
            {"code 9", 312, 64, u"Albtalweg"_s},
            {"Frage 10", 232, 88, u"Frage 10:"_s},
            {"code 10", 312, 88, u"Turnerbund1903"_s},
            {"Frage 11", 232, 112, u"Frage 11:"_s},
            {"code 11", 312, 112, u"Hochmoorkranich"_s},
            {"Frage 12", 232, 136, u"Frage 12:"_s},
            {"code 12", 312, 136, u"FlaggeBlauGelb"_s},
            {"Frage 13", 232, 160, u"Frage 13:"_s},
            {"code 13", 312, 160, u"Kirschbluete"_s},
            {"Frage 14", 232, 184, u"Frage 14:"_s},
            {"code 14", 312, 184, u"TheaterMannsfeld"_s},
            {"Frage 15", 232, 208, u"Frage 15:"_s},
            {"code 15", 312, 208, u"5830264"_s},
        }},
        {u"membership notice"_s, program->dialogFor(Step::Werbung), {
            {"Label2", 16, 16, u"Sie sind jetzt ein richtiger Badner. Das heißt: "_s},
            {"Label3", 16, 40, u"WERDEN SIE MITGLIED IM LARVINOR e.V. !!!"_s},
            {"Label4", 16, 72, u"Informationen über den Verein erhalten Sie über"_s},
            {"Label5", 16, 96, u"Larvinor e.V."_s},
            like("Label6", 16, 112, u"\\S.* \\d+\\w?"_s),
            like("Label7", 16, 128, u"\\d{5} \\S.*"_s),
            like("Label1", 16, 152, email),
            {"Label8", 16, 192, u"sowie über unsere Homepage."_s},
            like("Label9", 32, 208, u"(https?://)?[\\w.-]+\\.[a-z]+(/\\S*)?"_s),
        }},
        {u"answers list"_s, program->dialogFor(Step::Antworten), {
            {"Pws", 24, 16, u"Die Antworten der Velmorant-Fragen:"_s},
            {"Frage 1", 24, 56, u"Frage 1:"_s},
            {"answer 1", 88, 56, u"Nein"_s},
            {"Frage 2", 24, 80, u"Frage 2:"_s},
            {"answer 2", 88, 80, u"Karlsruhe"_s},
            {"Frage 3", 24, 104, u"Frage 3:"_s},
            {"answer 3", 88, 104, u"Das Lied der Badner"_s},
            {"Frage 4", 24, 128, u"Frage 4:"_s},
            {"answer 4", 88, 128, u"Mannheim"_s},
            {"Frage 5", 24, 152, u"Frage 5:"_s},
            {"answer 5", 88, 152, u"Der Schwabe"_s},
            {"Frage 6", 24, 176, u"Frage 6:"_s},
            {"answer 6", 88, 176, u"Frankreich, Schwaben, Schweiz"_s},
            {"Frage 7", 24, 200, u"Frage 7:"_s},
            {"answer 7", 88, 200, u"Weil der Neckar hineinfließt"_s},
            {"Frage 8", 24, 224, u"Frage 8:"_s},
            {"answer 8", 88, 224, u"Gold-Rot-Gold"_s},
            {"Frage 9", 320, 56, u"Frage 9:"_s},
            {"answer 9", 392, 56, u"Ein Elsässer"_s},
            {"Frage 10", 320, 80, u"Frage 10:"_s},
            {"answer 10", 392, 80, u"Morlak"_s},
            {"Frage 11", 320, 104, u"Frage 11:"_s},
            {"answer 11", 392, 104, u"Sachsen"_s},
            {"Frage 12", 320, 128, u"Frage 12:"_s},
            {"answer 12", 392, 128, u"Offenburg"_s},
            {"Frage 13", 320, 152, u"Frage 13:"_s},
            {"answer 13", 392, 152, u"denge"_s},
            {"Frage 14", 320, 176, u"Frage 14:"_s},
            {"answer 14", 392, 176, u"Uffschnidd (Aufschnitt)"_s},
            {"Frage 15", 320, 200, u"Frage 15:"_s},
            {"answer 15", 392, 200, u"Rastatt"_s},
        }},
        {u"thanks list"_s, program->dialogFor(Step::Danke), {
            {"Label20", 32, 8, u"Dank an..."_s},
            like("Label1", 32, 56, name),
            {"Label8", 152, 56, u"für die Unterstützung bei technischen Problemen"_s},
            like("Label2", 32, 80, name),
            {"Label9", 136, 80, u"für die Hilfe bei der Suche nach neuen Fragen"_s},
            like("Label6", 32, 104, name),
            {"Label10", 120, 104, u"für die \"badische Erziehung\" ohne die es den Velmorant wohl"_s},
            {"Label12", 32, 120, u"gar nicht gäbe..."_s},
            {"Label7", 32, 144, u"Die Mitglieder des Larvinor"_s},
            {"Label5", 288, 144, u"für alles mögliche ;-)"_s},
            like("Label3", 32, 168, u"Die Velmorant-User der ersten Generation \\([^,()]+, [^,()]+, [^,()]+"_s),
            like("Label19", 32, 184, u"[^,()]+ und [^,()]+\\)"_s),
            {"Label11", 200, 184, u"die den Test als erste weitergeschick und damit die"_s},
            {"Label15", 32, 200, u"Verbreitung des Velmorant überhaupt erst ausgelöst haben"_s},
            {"Label4", 32, 224, u"Alle Leute, die den Velmorant auf ihre Homepage gestellt haben"_s},
        }},
        {u"name entry"_s, program->dialogFor(Step::NamensEingabe), {
            {"Label1", 16, 16, u"Bitte geben Sie ihren Namen ein:"_s},
            {"Label4", 16, 48, u"Ihnen stehen insgesamt höchstens 25 Zeichen zur Verfügung)"_s},
            {"Label2", 16, 80, u"Vorname:"_s},
            {"Label3", 16, 120, u"Nachname:"_s},
        }},
        {u"certificate sheet"_s, program->dialogFor(Step::Urkunde), {
            {"Label1", 112, 96, u"hat den Velmorant erfolgreich"_s},
            {"Label2", 152, 120, u"absolviert und erhält"_s},
            {"Label3", 192, 144, u"hiermit die"_s},
            {"Label4", 48, 184, u"BADISCHE"_s},
            {"Label5", 72, 216, u"STAATSBÜRGERSCHAFT"_s},
            {"LName", 48, 48, QString()},
            {"Label6", 40, 528, u"Sinsheim, den"_s},
            {"LDatum", 200, 528, QString()},
            {"Label8", 40, 560, u"Der Larvinor e.V., i.A. der "_s},
            {"Label9", 152, 584, u"REPUBLIK BADEN"_s},
        }},
    };
    // clang-format on
}

// Adds one row per window, tagged with its which text. The column names here must match the names
// that labels() fetches with QFETCH.
void Texts::labels_data() {
    // QWidget* is already a known metatype, so only the list column needs the declaration made
    // earlier.
    QTest::addColumn<QWidget*>("shown");
    QTest::addColumn<QList<Designed>>("designed");
    // table() is called once here. The pointers stored in the rows are used later while labels()
    // runs, and program keeps them alive until then.
    for (const Window& window : table())
        QTest::newRow(qPrintable(window.which)) << window.shown << window.labels;
}

// Each designed label is there with its text, and the window shows no label beyond the table.
void Texts::labels() {
    // The names "shown" and "designed" must match the columns added in labels_data, or the fetch
    // fails.
    QFETCH(QWidget*, shown);
    QFETCH(QList<Designed>, designed);
    // findChildren searches recursively by default, so labels inside group boxes are included. The
    // list then shrinks as each designed label is matched, and whatever remains at the end counts
    // as an extra label.
    QList<toolkit::Label*> left = shown->findChildren<toolkit::Label*>();
    // Faults are collected instead of failing at the first one, so a single run reports every
    // mismatch in the window together.
    QStringList faults;
    for (const Designed& label : designed) {
        // Compared with pos(), that is, relative to each candidate's own parent. Two labels in
        // different containers can therefore sit at the same place.
        const QPoint place(label.left, label.top);
        QList<toolkit::Label*> there;
        for (toolkit::Label* candidate : left)
            if (candidate->pos() == place)
                there.append(candidate);
        // Exactly one candidate must match. Zero means the label is missing or has moved. Two or
        // more means the place is ambiguous, for example identical offsets in two group boxes. A
        // second table entry at an already matched place also sees zero, because the first match
        // has been removed.
        if (there.size() != 1) {
            faults << u"%1 at %2,%3: %4 labels there"_s.arg(QLatin1StringView(label.name))
                          .arg(label.left)
                          .arg(label.top)
                          .arg(there.size());
            // Skips the text and visibility checks, because no single label can be blamed. Every
            // candidate at that place stays in left and is reported again as an extra.
            continue;
        }
        // there has exactly one element at this point, because the size check above continued for
        // every other count.
        toolkit::Label* found = there.first();
        // Removing the match stops it from being claimed by a later entry and from being listed as
        // an extra at the end.
        left.removeOne(found);
        // anchoredPattern wraps the pattern so it must match the whole text. For example, the name
        // pattern matches "Ann Lee" but not "Ann Lee ", because of the trailing space. A pattern
        // that fails to compile gives no match, so it is reported as a mismatch.
        const bool matches = label.pattern
                                 ? QRegularExpression(QRegularExpression::anchoredPattern(label.text))
                                       .match(found->text())
                                       .hasMatch()
                                 : found->text() == label.text;
        // The fault message shows both the text found and the designed text or pattern, so a
        // changed string can be read straight from the test log.
        if (!matches)
            faults << u"%1 shows \"%2\" instead of \"%3\""_s.arg(QLatin1StringView(label.name), found->text(),
                                                                 label.text);
        // isHidden reflects the label's own hidden state, not whether the window is currently on
        // screen. A label hidden by the program is flagged even when its text is right.
        if (found->isHidden())
            faults << u"%1 is hidden"_s.arg(QLatin1StringView(label.name));
    }
    // Anything still in left was not claimed by any table entry. This includes labels nested in
    // containers, and labels at an ambiguous place that was reported above.
    for (const toolkit::Label* extra : left)
        faults << u"a label at %1,%2 not in the table: \"%3\""_s.arg(extra->x())
                      .arg(extra->y())
                      .arg(extra->text());
    // A single verification reports all faults of this window, joined by "; ". The row passes only
    // when nothing was collected.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

// The table above has one row for each of the program's 25 windows.
void Texts::tableCoversEveryWindow() {
    // Sets ignore order and collapse duplicates. A window listed twice in the table shrinks
    // inTable, and the comparison below then fails against the count of 25.
    QSet<QWidget*> inTable, created;
    // table() runs before the top-level widgets are collected, so any window brought into being by
    // its calls is already there to be counted.
    for (const Window& window : table())
        inTable.insert(window.shown);
    // Only top-level widgets that are toolkit::Form count. Any other top-level widget the
    // application holds is ignored by both checks.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<toolkit::Form*>(window))
            created.insert(window);
    // Pins the number of windows the program creates. A window added to or dropped from the
    // program fails here even if the table was changed to match.
    QCOMPARE(created.size(), 25);
    // Equality fails in both directions: a created Form that has no table row, and a table row
    // whose widget is not a top-level Form, such as a null pointer.
    QCOMPARE(inTable, created);
}

// Because QApplication is included, this creates a QApplication before running the test object.
// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Texts)
#include "tst_texts.moc"
