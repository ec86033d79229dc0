// A frame: a reusable group of controls placed on a form as one piece. The scaler keeps
// the records of the controls a frame owns apart from the form's own, under the frame's
// name.
#pragma once

#include <QWidget>

namespace scaling {

class TFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

} // namespace scaling
