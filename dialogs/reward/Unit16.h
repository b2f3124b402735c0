// The congratulations dialog after the last right answer: the great coat of arms, the music once
// per run, and the way on to the certificate or to the end.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/MediaPlayer.h"

class TFText1 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFText1(QuizState& state);

    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Picture* Image1;
    toolkit::MediaPlayer* MediaPlayer1;
    toolkit::Label* Label11;
    toolkit::Button* BtnUrkunde;
    toolkit::Button* BtnOK;

    // The run has reached the last question: the synthesiser loads in the background meanwhile.
    void prepareMusic();

private:
    void FormActivate();
    void MusicOpened(const QString& failure);
    void BtnUrkundeClick();
    void BtnOKClick();

    QuizState& state_;
};
