// What the dialogs of a run share: the step code that drives the run and the few values that
// cross from one dialog to another. Handlers read and write the fields directly.
#pragma once

#include <QString>
#include <cstdint>

struct QuizState {
    int32_t Schritt = 0;     // which dialog the driver shows next (see TFVelmorant::BBJaClick)
    uint16_t PwFehler = 0;   // wrong jump codes in this run
    uint16_t Versuche10 = 0; // wrong answers so far to question 10, and so on
    uint16_t Versuche11 = 0;
    uint16_t Versuche12 = 0;
    uint16_t Versuche13 = 0;
    uint16_t Versuche14 = 0;
    uint16_t Versuche15 = 0;
    uint8_t UrkundeDrucken = 0;   // 1: print the certificate when it is shown
    bool MusikDa = false;         // "musik1.mid" was there when the welcome window appeared
    bool MusikAusstehend = false; // the music has not been started in this run yet
    QString UrkundenName;         // first name, one blank, last name
};

// The step codes of a run besides the question numbers 1 to 15.
namespace Step {
constexpr int32_t Passwort = 0;
constexpr int32_t Glueckwunsch = 20;
constexpr int32_t Werbung = 21;
constexpr int32_t NamensEingabe = 30;
constexpr int32_t Urkunde = 31;
constexpr int32_t Danke = 252;
constexpr int32_t Antworten = 253;
constexpr int32_t Passwoerter = 254;
constexpr int32_t Ende = 255;
} // namespace Step
