// What a screen reader reads of an edit field: its text by character, word, sentence and line at
// every offset, the end of the text included, and its text attributes as one run over the whole
// text. A masked field tells only its length.
#pragma once

class QAccessibleInterface;
class QString;

namespace toolkit {

class Edit;

QAccessibleInterface* editAccessible(Edit* edit);

// Has a screen reader speak `text` now, as a notification of the field: a sighted player sees
// nothing of it. (Qt 6.4 hands a screen reader the object instead of the text when a name or a
// description changes, so the text of a notification that appears is the way left.)
void notify(Edit* edit, const QString& text);

} // namespace toolkit
