// Forms made as late as the program can afford: a program with two dozen windows shows its main
// window first and makes the others while it waits for the user's first key.
#pragma once

#include <QObject>
#include <deque>
#include <functional>

class QWidget;

namespace toolkit {

class Form;

class PendingForms : public QObject {
public:
    using Creation = std::function<Form*()>;

    // Forms are made in the order they are added.
    void add(Creation creation);
    // Makes every form not made yet, now.
    void createAll();
    // Makes them one per turn of the event loop, from the first frame of `window` on (input that
    // comes in between is handled between two forms), and draws each once off screen so that
    // its first showing is quick (Form::prepareFirstShowing).
    void createAfterFirstFrameOf(QWidget* window);

private:
    Form* createNext();
    void createOneThenYield();

    std::deque<Creation> pending_;
};

} // namespace toolkit
