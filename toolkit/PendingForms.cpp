// Forms made one by one after the main window is out.
#include "toolkit/PendingForms.h"

#include "toolkit/FirstFrame.h"
#include "toolkit/Form.h"

#include <QTimer>

namespace toolkit {

void PendingForms::add(Creation creation) {
    pending_.push_back(std::move(creation));
}

Form* PendingForms::createNext() {
    if (pending_.empty())
        return nullptr;
    const Creation creation = std::move(pending_.front());
    pending_.pop_front();
    // A creation that returns null ends both createAll and createOneThenYield early, leaving later
    // creations queued until the next call.
    return creation();
}

void PendingForms::createAll() {
    while (createNext()) {
    }
}

void PendingForms::createAfterFirstFrameOf(QWidget* window) {
    atFirstFrame(window, FrameMoment::AfterDrawn, [this] { createOneThenYield(); });
}

void PendingForms::createOneThenYield() {
    if (Form* form = createNext()) {
        form->prepareFirstShowing();
        // Zero delay lets the event loop handle waiting input before the next form; with `this` as
        // context, the call is dropped if this object is destroyed first.
        QTimer::singleShot(0, this, [this] { createOneThenYield(); });
    }
}

} // namespace toolkit
