#pragma once
// The stored start-up language: the string value "language" of the product settings key
// HKCU\Software\Tolbrin (ProductKey).
#include <QString>

// The stored language. A missing value, one of another type and an empty one all count as
// empty and are replaced by the OEM code page's default ("Chinese" for 936, "ChineseT" for
// 950, else "English"), which is stored. Empty when the key cannot be opened.
QString ReadLanguageSetting();
// Stores `name`; nothing happens when the key cannot be opened.
void WriteLanguageSetting(const QString& name);
