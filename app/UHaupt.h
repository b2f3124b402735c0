// The main unit: the welcome window (the program's main window) with the step driver, and the
// program object that creates every window once, in a fixed order, and owns the quiz state.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/PendingForms.h"

#include <memory>

class Velmorant;
class TFFrage1;
class TFFrage2;
class Tffrage3;
class TFFrage4;
class TFFrage5;
class TFFrage6;
class TFFrage7;
class TFFrage8;
class TFFrage9;
class TFFrage10;
class TFFrage11;
class TFFrage12;
class TFFrage13;
class TFFrage14;
class TFFrage15;
class TFText1;
class TFPasswort;
class TFText2;
class TFAllPws;
class TFWerbung;
class TFAntworten;
class TFthanx;
class TFName;
class TFUrkunde;

class TFVelmorant : public toolkit::Form {
    Q_OBJECT

public:
    TFVelmorant(QuizState& state, Velmorant& program);

    toolkit::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label11;
    toolkit::Label *Label7, *Label8, *Label9, *Label10, *Label6;
    toolkit::Button* BBJa;
    toolkit::Button* BBNein;

    // The step driver: one run of the quiz, from the jump-code dialog to the end of the program.
    void BBJaClick();

private:
    void BBNeinClick();
    void FormActivate();

    QuizState& state_;
    Velmorant& program_;
};

class Velmorant {
public:
    // Needs a QApplication. Creates the application object and the welcome window, hidden; the
    // others come once it has been drawn (see createDialogsAfterFirstFrame) or when the welcome
    // window first needs them.
    Velmorant();
    ~Velmorant();

    // Creates the windows not created yet, in their order. Nothing is shown.
    void createDialogs();
    // Creates them one by one from the event loop once the welcome window has been drawn.
    void createDialogsAfterFirstFrame();

    // The dialog the driver shows for a step code; nullptr for codes no dialog writes.
    toolkit::Form* dialogFor(int32_t step) const;

    QuizState state;
    toolkit::Application application;
    // In creation order; the first is the main window.
    std::unique_ptr<TFVelmorant> FVelmorant;
    std::unique_ptr<TFFrage1> FFrage1;
    std::unique_ptr<TFFrage2> FFrage2;
    std::unique_ptr<Tffrage3> ffrage3;
    std::unique_ptr<TFFrage4> FFrage4;
    std::unique_ptr<TFFrage5> FFrage5;
    std::unique_ptr<TFFrage6> FFrage6;
    std::unique_ptr<TFFrage7> FFrage7;
    std::unique_ptr<TFFrage8> FFrage8;
    std::unique_ptr<TFFrage9> FFrage9;
    std::unique_ptr<TFFrage10> FFrage10;
    std::unique_ptr<TFFrage11> FFrage11;
    std::unique_ptr<TFFrage12> FFrage12;
    std::unique_ptr<TFFrage13> FFrage13;
    std::unique_ptr<TFFrage14> FFrage14;
    std::unique_ptr<TFFrage15> FFrage15;
    std::unique_ptr<TFText1> FText1;
    std::unique_ptr<TFText2> FText2;
    std::unique_ptr<TFPasswort> FPasswort;
    std::unique_ptr<TFAllPws> FAllPws;
    std::unique_ptr<TFWerbung> FWerbung;
    std::unique_ptr<TFAntworten> FAntworten;
    std::unique_ptr<TFthanx> Fthanx;
    std::unique_ptr<TFName> FName;
    std::unique_ptr<TFUrkunde> FUrkunde;

private:
    toolkit::PendingForms pendingDialogs_;
};
