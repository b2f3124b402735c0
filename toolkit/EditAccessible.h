// What a screen reader reads of an edit field: its text by character, word, sentence and line at
// every offset, the end of the text included, and its text attributes as one run over the whole
// text. A masked field tells only its length.
#pragma once

class QAccessibleInterface;

namespace toolkit {

class Edit;

QAccessibleInterface* editAccessible(Edit* edit);

} // namespace toolkit
