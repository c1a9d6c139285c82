#pragma once
// The archive component: writes the setup's archives when the distributables are built, and
// reads, lists and extracts them when installing. An archive holds a count and a split flag,
// then per file a 176-byte header (fileheader.h) and the file's bytes as one zlib stream. A
// split archive has all headers first and its data running on over files.2, files.3 ...
//
// Everything read from an archive is checked before it is used: names never leave the
// extraction folder (the name is the path's last part; "", ".", "..", NUL and names the
// folder cannot hold are refused; an existing symbolic link is never written through), a file
// is written under a temporary name and renamed into place only once its stream ended with a
// good checksum at exactly its stated size, and inflating stops as soon as a stream passes
// that size. All failures are EYsflCompress (archiveerrors.h) with the texts users see.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "setup/archive/fileheaders.h"

enum class TOverwriteType { owAlways, owNever, owVersion, owDate, owVersionDate, owAsk };
enum class TCompressionLevel { colNone, colFastest, colDefault, colMax };
enum class TlzhCommand { lzcOverwrite, lzcOnlyAdd };

// What the events are told about the file at work and the whole run.
struct TlzhFileStats {
  quint8 FilePercent = 0;
  qint32 FileBytesDone = 0;
  QString FileName;
  qint32 PackedSize = 0;
  quint8 PackedPercent = 0;
  qint32 UnpackedSize = 0;
  TFileHeader Header;
  bool FileFinished = false;
  quint8 TotalPercent = 0;
  qint32 TotalBytesDone = 0;
  qint32 TotalPackedSize = 0;
  quint8 TotalPackedPercent = 0;
  qint32 TotalUnpackedSize = 0;
};

// The answers of the version comparison that decides about an existing destination.
enum CompareAnswer {
  kCompareError = 0,
  kCompareKeep = 1,
  kCompareReplace = 2,
  kCompareKeepToo = 3
};

class TYsflCompress {
 public:
  static constexpr int kTagCount = 2000;
  static constexpr int kDeflateBlock = 65536;
  static constexpr int kInflateInBlock = 65536;
  static constexpr int kInflateOutBlock = 4096;
  static constexpr int kCopyBlock = 8192;
  static constexpr int kPartitionTries = 4;

  TYsflCompress();

  const QString& CompressedFile() const { return compressedFile_; }
  // Another archive (names compared without case, both with the extension ".1") drops the
  // headers read so far.
  void SetCompressedFile(const QString& name);
  const QStringList& FilesToProcess() const { return filesToProcess_; }
  // Blank lines are dropped.
  void SetFilesToProcess(const QStringList& files);
  qint32 Offset() const { return offset_; }
  void SetOffset(qint32 offset);

  QString ExtractDirectory;
  TOverwriteType Overwrite = TOverwriteType::owAlways;
  TCompressionLevel CompressionLevel = TCompressionLevel::colMax;
  bool Abort = false;
  // The name the current file is extracted as (empty: the header's file name); an
  // OnBeforeExtracting handler may set it, or set SkipCurrentFile.
  QString ExtractAs;
  bool SkipCurrentFile = false;

  std::function<void()> OnAborted;
  std::function<void(const TlzhFileStats&)> OnBeforeAdding;
  std::function<void(const TlzhFileStats&)> OnAfterAdding;
  std::function<void(const TlzhFileStats&)> OnBeforeExtracting;
  std::function<void(const TlzhFileStats&)> OnAfterExtracting;
  std::function<void()> OnFullDisk;
  std::function<void(const TlzhFileStats&)> OnListing;
  // The number of the disk wanted and the folder to look in, which the handler may change.
  std::function<void(int disk, QString& folder)> OnNewDisk;
  // May rename the destination that is about to be replaced.
  std::function<void(QString& destination)> OnReplace;
  std::function<void(const TlzhFileStats&)> OnStatus;

  // The installer's version comparison: the header's version text and date, the existing
  // destination and the overwrite mode (owAlways as 0, the others 1-5); a CompareAnswer.
  // The default replaces for owAlways, keeps for owNever, and otherwise replaces an older file.
  std::function<int(const QString& version, double date, const QString& destination, int mode)>
      CompareVersions;
  // Runs after each block, so that a window stays alive (the application's messages).
  std::function<void()> ProcessMessages;
  // Creates a partition file for writing (CopyToDisk); the default is a plain file.
  std::function<std::unique_ptr<QIODevice>(const QString& path)> CreatePartitionFile;

  void ReadInformation();
  int GetFileCount();
  TlzhFileStats GetFiles(int index);
  // The header index of `tag`, or -1 (also for a tag outside 0..1999).
  int FindFileByTag(int tag);
  void List();
  void Add(TlzhCommand command) { AddWithTag(command, 0); }
  void AddWithTag(TlzhCommand command, int tag);
  void Extract();
  void CopyToDisk(const QString& folder, const QString& name);
  void Copy(const QString& source, const QString& destination);
  // Opens partition `number` of the archive at `path` (up to four tries, asking OnNewDisk).
  std::unique_ptr<QFile> ChangeToPartition(int number, QIODevice::OpenMode mode,
                                           const QString& path);
  void InformDiskFull();

  const TFileHeaders& Headers() const { return headers_; }
  // The path of partition `number`: the extension replaced by "." + number.
  static QString PartitionPath(const QString& path, int number);

 private:
  void EnsureHeaders();
  void FillTagTable();
  TlzhFileStats StatsOf(const TFileHeader& header) const;
  int DefaultCompare(const QString& version, double date, const QString& destination,
                     int mode) const;
  void Status(TlzhFileStats& stats);
  void AddFiles(QFile& archive, TlzhCommand command, int tag);
  void CompressInto(QFile& archive, QFile& source, TlzhFileStats& stats);
  void ExtractOne(const QString& entry);
  void InflateInto(const TFileHeader& header, QFile& out, TlzhFileStats& stats);
  void CopySplit(QFile& source, std::unique_ptr<QIODevice>& out, QString& folder,
                 const QString& name, TFileHeader& header);

  QString compressedFile_;
  QStringList filesToProcess_;
  qint32 offset_ = 0;
  bool headersRead_ = false;
  TFileHeaders headers_;
  std::array<int, kTagCount> tags_;
  int partition_ = 0;
  qint64 totalDone_ = 0;
  qint64 totalSize_ = 0;
};
