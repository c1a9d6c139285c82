/*
 * Translates the setup's English texts for code page 936 from the table kLines; every other code
 * page gets the English back unchanged. A line without markers must equal the text exactly. A line
 * with %1 or %2 becomes an anchored pattern (PatternOf), and its captures go into the Chinese
 * line. The first line that fits wins, which is why lines that begin alike are ordered longer
 * first. A text that fits no line comes back as it was.
 */
#include "setup/kit/setuptexts.h"

#include <QList>
#include <QRegularExpression>

namespace setuptexts {

// Both halves use the same markers, though not always in the same order: the archive line puts %2
// before %1, and arg fills them by number.
struct Line {
  const char* english;
  const char* chinese;
};

// Longer lines first where one begins like another.
const Line kLines[] = {
    // The pages.
    {"Setup", "安装"},
    {"Welcome", "欢迎"},
    {"This program installs Varnel %1 on your computer.", "本程序将在您的电脑上安装 Varnel %1。"},
    {"Licence agreement", "许可协议"},
    {"Destination folder", "安装文件夹"},
    {"Program group", "程序组"},
    {"Copying files", "正在复制文件"},
    {"Varnel is installed.", "Varnel 已经安装好了。"},
    {"The installation failed.", "安装失败。"},
    {"< &Back", "< 上一步(&B)"},
    {"&Next >", "下一步(&N) >"},
    {"&Install", "安装(&I)"},
    {"&Finish", "完成(&F)"},
    {"Cancel", "取消"},
    // How a run ended.
    {"the installation failed: %1", "安装失败：%1"},
    {"the setup was closed before it installed anything", "安装程序在安装任何东西之前被关闭了"},
    {"version %1 is installed, which is newer than this setup's %2; nothing was installed",
     "已经安装了版本 %1，比本安装程序的版本 %2 新；没有安装任何东西"},
    {"Another setup or the uninstaller of Varnel is running. Let it finish, then run this one "
     "again; nothing was installed.",
     "另一个 Varnel 安装程序或卸载程序正在运行。请等它结束后再运行本安装程序；没有安装任何东西。"},
    {"Another setup or the uninstaller is at work in %1. Let it finish, then run this one again; "
     "nothing was installed.",
     "另一个安装程序或卸载程序正在 %1 中工作。请等它结束后再运行本安装程序；没有安装任何东西。"},
    {"Cannot make the setup's lock file: there is no usable runtime folder (XDG_RUNTIME_DIR); "
     "nothing was installed.",
     "无法建立安装程序的锁文件：没有可用的运行文件夹（XDG_RUNTIME_DIR）；没有安装任何东西。"},
    // What is left for the next run, after any reason.
    {"%1; not every change could be taken back yet: the next run of the setup or of the "
     "uninstaller does it",
     "%1；还有一些更改没能撤销：下次运行安装程序或卸载程序时会撤销它们"},
    // The installation's reasons.
    {"Cannot write down the changes of the installation: %1", "无法记下安装所做的更改：%1"},
    {"The installation was cancelled", "安装已取消"},
    {"The archive is damaged: it holds no %1", "安装包已损坏：其中没有 %1"},
    {"The archive holds the file %1 twice", "安装包中的文件 %1 出现了两次"},
    {"A link stands at %1: the setup writes nothing through it",
     "%1 是一个链接：安装程序不会通过它写入任何东西"},
    {"%1 is installed in %2. Remove it there with its uninstaller first, or install into that "
     "folder again.",
     "%1 已经安装在 %2。请先用它的卸载程序把它卸载，或者再次安装到那个文件夹。"},
    {"Cannot create a folder in %1", "无法在 %1 中建立文件夹"},
    {"Cannot create the tables: %1", "无法建立数据表：%1"},
    {"Cannot create the link %1", "无法建立快捷方式 %1"},
    {"Cannot create the file %1", "无法建立文件 %1"},
    {"Cannot write the Run value", "无法写入自动启动项"},
    {"Cannot record the install path", "无法记录安装路径"},
    {"Cannot write the install log", "无法写入安装记录"},
    {"Cannot record the installed version", "无法记录安装的版本"},
    {"Cannot finish the installation in %1", "无法在 %1 中完成安装"},
    // The archive's reasons.
    {"The compressed data of the file %1 is damaged", "文件 %1 的压缩数据已损坏"},
    {"Cannot open the compressed file %1", "无法打开压缩文件 %1"},
    {"Cannot open the file %1", "无法打开文件 %1"},
    {"Could not read the file header count for the compressed file", "无法读取压缩文件中的文件数"},
    {"There is too little space on this disk to operate", "磁盘空间不足"},
    {"Could not read the file headers for the compressed file. The Archive file could possible "
     "be corrupt",
     "无法读取压缩文件的文件头，安装包可能已损坏"},
    {"The file <%1> was not found in the archive <%2>", "安装包 <%2> 中没有文件 <%1>"},
    {"Tried to access the %1th file. This file is not defined", "试图读取第 %1 个文件，这个文件不存在"},
    {"Cannot set the date of the file just extracted.", "无法设置刚解压的文件的日期。"},
    {"Error comparing file versions in TYsflCompress", "比较文件版本时出错"},
    {"Could not open the correct disk file %1", "无法打开正确的磁盘文件 %1"},
    {"The disk is full", "磁盘已满"},
    {"Operation aborted by user", "操作已被用户取消"},
};

// A line's English as a pattern that takes the texts standing for %1, %2.
QRegularExpression PatternOf(const QString& english) {
  // "The archive holds the file %1 twice" gives \A, the escaped "The archive holds the file ",
  // (.*), the escaped " twice" and \z.
  QString pattern;
  static const QRegularExpression mark(QStringLiteral("%[1-9]"));
  qsizetype from = 0;
  for (auto it = mark.globalMatch(english); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The text between markers is escaped, so a dot or a parenthesis in the English matches only
    // itself.
    pattern += QRegularExpression::escape(english.mid(from, m.capturedStart() - from)) +
               QStringLiteral("(.*)");
    from = m.capturedEnd();
  }
  pattern += QRegularExpression::escape(english.mid(from));
  // Anchored at both ends, so the text must be the whole line; DotMatchesEverythingOption lets a
  // capture hold line breaks.
  return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"),
                            QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace setuptexts

QString SetupText(const QString& english, int codePage) {
  using namespace setuptexts;
  // Code page 950 is not translated here either; only 936 is.
  if (codePage != 936) return english;
  for (const Line& line : kLines) {
    const QString from = QString::fromUtf8(line.english);
    if (!from.contains(QLatin1Char('%'))) {
      if (from == english) return QString::fromUtf8(line.chinese);
      continue;
    }
    // With two captures the literal text between them pins each one: "version 2.0 is installed,
    // which is newer than this setup's 1.9; nothing was installed" yields 2.0 and 1.9.
    const QRegularExpressionMatch m = PatternOf(from).match(english);
    if (!m.hasMatch()) continue;
    QString out = QString::fromUtf8(line.chinese);
    // Names go in as they are (one that holds "%2" itself stays what it was); a reason after
    // a colon, and a message a further sentence follows, are lines of their own.
    const bool reason =
        from.endsWith(QLatin1String(": %1")) || from.startsWith(QLatin1String("%1"));
    QStringList parts;
    // A reason is translated in turn. "the installation failed: The disk is full" fits the ": %1"
    // line, and its capture fits "The disk is full", so both parts come out in Chinese. A file
    // name in "Cannot open the file %1" goes in as it is.
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
      parts.append(reason ? SetupText(m.captured(i), codePage) : m.captured(i));
    if (parts.size() == 1) return out.arg(parts.at(0));
    // The two-argument arg fills %1 and %2 in one pass and does not scan what it put in, so a name
    // holding %2 stays as it was.
    if (parts.size() == 2) return out.arg(parts.at(0), parts.at(1));
    // No line of the table has more than two markers; a text fitting one with more would stay
    // English.
    return english;
  }
  return english;
}
