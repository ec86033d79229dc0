// What a page command presents: the kind of box, its sound, caption and text.
#pragma once

#include <QString>

namespace ui {

enum class MessageKind { information, warning };

// The sound a message selects; `unchanged` keeps whatever the previous message selected.
enum class MessageSound { warning = 0, error = 1, ok = 2, unchanged = -1 };

struct ResultMessage {
    MessageKind kind = MessageKind::information;
    MessageSound sound = MessageSound::unchanged;
    QString caption;
    QString text; // carriage returns mark line breaks
};

} // namespace ui
