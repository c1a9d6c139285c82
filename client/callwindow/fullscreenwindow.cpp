#include "client/callwindow/fullscreenwindow.h"

QPointer<TForm7> Form7;

TForm7::TForm7(QWidget* parent)
    : TTntForm(QStringLiteral("Form7"), parent, Qt::Window | Qt::FramelessWindowHint) {}
