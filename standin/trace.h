#pragma once
// One line on standard error per event worth knowing when a test fails.
#include <QString>

namespace standin {

void setTraceEnabled(bool on);
void trace(const QString& line);

}  // namespace standin
