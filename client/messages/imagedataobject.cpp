/*
 * Reference counting for the picture data object, and a fresh copy of its picture for each reader.
 */
#include "client/messages/imagedataobject.h"

CImageDataObject* CImageDataObject::QueryInterface(Interface iid) {
  if (iid == Interface::Other) return nullptr;
  AddRef();
  return this;
}

int CImageDataObject::Release() {
  // Returns 0 whether or not the object was deleted; once it is deleted, nothing of it may be
  // touched.
  if (--refs_ <= 0) delete this;
  return 0;
}

void CImageDataObject::SetData(const FORMATETC& format, const STGMEDIUM& medium) {
  format_ = format;
  medium_ = medium;
}

bool CImageDataObject::GetData(STGMEDIUM* out) const {
  if (!out || medium_.bitmap.isNull()) return false;
  out->tymed = TYMED_GDI;
  out->bitmap = medium_.bitmap.copy();
  return !out->bitmap.isNull();
}
