// What the two hidden tables (jump codes, answers) share: their fonts and row labels.
#pragma once

#include "toolkit/Controls.h"

namespace hidden_list {

const toolkit::Font titleFont{QStringLiteral("Arial"), 19, toolkit::Bold, toolkit::Colour::Maroon};
const toolkit::Font questionFont{QStringLiteral("MS Sans Serif"), 13, toolkit::Bold, toolkit::Colour::Maroon};
const toolkit::Font valueFont{QStringLiteral("MS Sans Serif"), 13, toolkit::Bold, toolkit::Colour::Navy};

// "Frage N:" in the list's question column.
inline toolkit::Label* questionLabel(QWidget* list, QPoint at, int number) {
    return new toolkit::Label(list, at, QStringLiteral("Frage %1:").arg(number), questionFont);
}

inline toolkit::Label* valueLabel(QWidget* list, QPoint at, const QString& text) {
    return new toolkit::Label(list, at, text, valueFont);
}

// A screen reader reads each row whole, "Frage 2: Kuckucksei1965": the value goes on with the
// question's label level with it on its left.
inline void readRowsWhole(QWidget* list) {
    const QList<toolkit::Label*> labels = list->findChildren<toolkit::Label*>(Qt::FindDirectChildrenOnly);
    for (toolkit::Label* question : labels) {
        if (!question->text().startsWith(QStringLiteral("Frage ")) || !question->text().endsWith(u':'))
            continue;
        toolkit::Label* value = nullptr;
        for (toolkit::Label* candidate : labels)
            if (candidate->y() == question->y() && candidate->x() > question->x() &&
                (!value || candidate->x() < value->x()))
                value = candidate;
        if (value)
            question->runsOnIn({value});
    }
}

} // namespace hidden_list
