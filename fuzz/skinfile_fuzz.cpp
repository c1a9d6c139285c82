// Skin files (platform/theme/skinfile) of any content: a file either is refused or gives at
// least one scheme with a bounded name, and every scheme's palette and style sheet can be made.
#include "fuzz/fuzzsupport.h"
#include "platform/theme/skinfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto skin = theme::SkinFile::Parse(bytes);
  if (!skin) return 0;
  FUZZ_CHECK(!skin->Schemes().empty());
  FUZZ_CHECK(static_cast<int>(skin->Schemes().size()) <= theme::SkinFile::kMaxSchemes);
  for (size_t i = 0; i < skin->Schemes().size(); ++i) {
    FUZZ_CHECK(!skin->Schemes()[i].name.isEmpty());
    FUZZ_CHECK(skin->Schemes()[i].name.size() <= theme::SkinFile::kMaxNameLength);
    const QPalette p = skin->PaletteFor(static_cast<int>(i), QPalette(QColor(Qt::gray)));
    skin->StyleSheetFor(p);
  }
  return 0;
}
