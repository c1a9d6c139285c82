#pragma once
// The data object through which one emoticon picture reaches a rich-text control: it holds
// the picture and the format it was given and hands out copies of the picture. Counted like
// the objects of the control's object layer: it starts at 0, the first interface taken counts
// 1, and the last release deletes it.
#include <QImage>
#include <cstdint>

class CImageDataObject {
 public:
  // The clipboard format, aspect and medium kinds a picture is offered in.
  static constexpr std::uint16_t CF_BITMAP = 2;
  static constexpr std::uint32_t DVASPECT_CONTENT = 1;
  static constexpr std::uint32_t TYMED_GDI = 16;

  struct FORMATETC {
    std::uint16_t cfFormat = CF_BITMAP;
    std::uint32_t dwAspect = DVASPECT_CONTENT;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_GDI;
  };
  struct STGMEDIUM {
    std::uint32_t tymed = TYMED_GDI;
    QImage bitmap;
  };
  enum class Interface { Unknown, DataObject, Other };

  static CImageDataObject* Create() { return new CImageDataObject; }
  CImageDataObject(const CImageDataObject&) = delete;
  CImageDataObject& operator=(const CImageDataObject&) = delete;

  // Itself (counted once more) for the two interfaces it has, else null.
  CImageDataObject* QueryInterface(Interface iid);
  int AddRef() { return ++refs_; }
  // At 0 the object is deleted; returns 0.
  int Release();

  // Keeps a copy of the format and the medium.
  void SetData(const FORMATETC& format, const STGMEDIUM& medium);
  // A copy of the held picture, whatever format is asked for; false (E_HANDLE) when there is
  // none to copy.
  bool GetData(STGMEDIUM* out) const;
  const FORMATETC& Format() const { return format_; }
  int References() const { return refs_; }

 private:
  CImageDataObject() = default;
  ~CImageDataObject() = default;

  int refs_ = 0;
  STGMEDIUM medium_;  // the object's own: a release never takes it away
  FORMATETC format_;
};
