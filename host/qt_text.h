// Shift_JIS values to and from Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "system/encoding.h"

namespace kiru {

inline QString ToQt(std::string_view sjis) { return QString::fromStdString(SjisToUtf8(sjis)); }
inline std::string FromQt(const QString& s) { return Utf8ToSjisLossy(s.toStdString()); }

}  // namespace kiru
