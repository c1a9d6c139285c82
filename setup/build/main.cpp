// BuildDistributables: makes the setup from a program folder.
//
//   builddistributables --folder OUT --program SETUP --loader LOADER --stage STAGE
//                       [--exclude PATH]... [--level 0-9] [--beside] [--strip STRIP]
//
// --strip packs the programs and libraries without debugging information (STRIP is the
// binutils strip program). The build's inputs in the stage (BuildInputs) and the state of a
// client run from it (ClientState) are never packed.
//
// OUT receives setup (the loader with both archives and its trailer appended), setup.1 and
// files.1. --beside leaves the archives beside the loader (a NOTSELFEXTRACT trailer).
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/distributables.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  DistributableOptions o;
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const QString next = args.value(i + 1);
    if (a == QLatin1String("--folder"))
      o.folder = next, ++i;
    else if (a == QLatin1String("--program"))
      o.program = next, ++i;
    else if (a == QLatin1String("--loader"))
      o.loader = next, ++i;
    else if (a == QLatin1String("--stage"))
      o.stage = next, ++i;
    else if (a == QLatin1String("--exclude"))
      o.exclude.append(next), ++i;
    else if (a == QLatin1String("--strip"))
      o.strip = next, ++i;
    else if (a == QLatin1String("--beside"))
      o.selfExtracting = false;
    else if (a == QLatin1String("--level")) {
      const int level = next.toInt();
      o.level = level == 0  ? TCompressionLevel::colNone
                : level < 9 ? TCompressionLevel::colFastest
                            : TCompressionLevel::colMax;
      ++i;
    } else {
      std::fprintf(stderr, "builddistributables: unknown argument %s\n", qPrintable(a));
      return 2;
    }
  }
  o.exclude.append(BuildInputs());
  o.exclude.append(ClientState());
  if (o.folder.isEmpty() || o.program.isEmpty() || o.loader.isEmpty() || o.stage.isEmpty()) {
    std::fprintf(stderr,
                 "usage: builddistributables --folder OUT --program SETUP --loader LOADER "
                 "--stage STAGE [--exclude PATH]... [--level 0-9] [--beside] [--strip STRIP]\n");
    return 2;
  }
  try {
    BuildDistributables(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "builddistributables: %s\n", e.what());
    return 1;
  }
  return 0;
}
