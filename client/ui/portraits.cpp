/*
 * Reads face.ini and fills the portrait image lists, either at once (LoadPortraits) or on demand
 * through per-list source callbacks (ListPortraits). readNames parses the file into a folder and
 * one triple of picture names per portrait. loadPicture turns a name into an image at a list's
 * size, and placeholder stands in wherever that fails, so every list gets one entry per triple and
 * indexes stay aligned. smallPicture derives the small pictures from the online ones.
 */
#include "client/ui/portraits.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>
#include <array>
#include <memory>
#include <vector>

#include "client/store/programfolder.h"

namespace portraits_cpp {

// An image filled wholly with the mask colour that AddMasked is given, taking the slot of a
// picture that could not be loaded.
QImage placeholder(QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(vcl::fromTColor(kPortraitMask));
  return img;
}

// A picture of face.ini, at the list's size; null when it cannot be read.
QImage loadPicture(const QString& folder, const QString& name, QSize size) {
  if (name.isEmpty()) return {};
  // Names in face.ini may use backslashes; they become slashes and are taken relative to the ini's
  // folder before going through ResolveFileNoCase.
  const QString path = ResolveFileNoCase(folder + '/' + QString(name).replace('\\', '/'));
  QImage img(path);
  if (img.isNull()) return {};
  // Scaling without smoothing keeps mask-coloured pixels exactly the mask colour; the aspect ratio
  // is not kept, so any size is forced to the list's.
  if (img.size() != size) img = img.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return img;
}

// What face.ini says: the file names of each portrait's three pictures.
struct FaceNames {
  bool read = false;  // the file opened and its count was a number
  QString folder;
  std::vector<std::array<QString, 3>> portraits;
};

FaceNames readNames(const QString& iniPath) {
  FaceNames names;
  QFile f(ResolveFileNoCase(iniPath));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return names;
  QTextStream in(&f);
  QString countText;
  in >> countText;
  bool ok = false;
  const int n = countText.toInt(&ok);
  if (!ok || n < 0) return names;
  names.read = true;
  names.folder = QFileInfo(f.fileName()).absolutePath();
  // The count is capped at kMaxPortraits, and names are whitespace-separated tokens, three per
  // portrait. A last triple cut short after its first name is still kept, and its empty names
  // later become placeholders.
  for (int i = 0; i < n && i < kMaxPortraits; ++i) {
    std::array<QString, 3> triple;
    for (auto& name : triple) in >> name;
    if (triple[0].isEmpty()) break;  // the file ended
    names.portraits.push_back(triple);
  }
  return names;
}

// The 16 x 16 version of a portrait.
QImage smallPicture(const QImage& big, QSize size) {
  QImage field(32, 32, QImage::Format_RGB32);
  field.fill(vcl::fromTColor(kPortraitMask));
  {
    QPainter p(&field);
    p.drawImage(0, 0, big);
  }
  return field.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace portraits_cpp

PortraitLoadResult LoadPortraits(const QString& iniPath, vcl::TImageList& online,
                                 vcl::TImageList& offline, vcl::TImageList& away) {
  using namespace portraits_cpp;
  PortraitLoadResult r;
  const FaceNames names = readNames(iniPath);
  r.fileRead = names.read;
  const QColor mask = vcl::fromTColor(kPortraitMask);
  vcl::TImageList* lists[3] = {&online, &offline, &away};
  for (const auto& triple : names.portraits) {
    for (int k = 0; k < 3; ++k) {
      QImage img = loadPicture(names.folder, triple[k], lists[k]->size());
      if (img.isNull()) {
        img = placeholder(lists[k]->size());
        ++r.placeholders;
      }
      lists[k]->AddMasked(img, mask);
    }
    ++r.portraits;
  }
  return r;
}

void BuildSmallPortraits(const vcl::TImageList& big, vcl::TImageList& small) {
  const QColor mask = vcl::fromTColor(kPortraitMask);
  for (int i = 0; i < big.Count(); ++i)
    small.AddMasked(portraits_cpp::smallPicture(big.image(i), small.size()), mask);
}

int ListPortraits(const QString& iniPath, vcl::TImageList& online, vcl::TImageList& offline,
                  vcl::TImageList& away, vcl::TImageList& small) {
  using namespace portraits_cpp;
  // Shared so that every source callback keeps the parsed names alive after this function returns.
  auto names = std::make_shared<const FaceNames>(readNames(iniPath));
  const int n = static_cast<int>(names->portraits.size());
  const QColor mask = vcl::fromTColor(kPortraitMask);
  vcl::TImageList* lists[3] = {&online, &offline, &away};
  for (int k = 0; k < 3; ++k) {
    const QSize size = lists[k]->size();
    lists[k]->SetSource(n, mask, [names, k, size](int i) {
      const QImage img = loadPicture(names->folder, names->portraits[i][k], size);
      return img.isNull() ? placeholder(size) : img;
    });
  }
  const QSize smallSize = small.size();
  // Each small picture is drawn from online's picture of the same index when it is asked for.
  small.SetSource(n, mask,
                  [&online, smallSize](int i) { return smallPicture(online.image(i), smallSize); });
  return n;
}

PortraitLists& ProgramPortraits() {
  // Never destroyed: a window still open when the program ends may watch a list, and would
  // hear of its end after the application object is gone.
  static PortraitLists* lists = new PortraitLists;
  return *lists;
}
