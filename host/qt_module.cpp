// The entry of the Qt module (libkirune_qt.so), which the runtime loads when
// it needs windows.
#include <QApplication>

#include "host/app_host.h"
#include "host/kiru_host.h"

extern "C" __attribute__((visibility("default"))) kiru::IAppHost* KiruneCreateQtHost(bool console, int argc,
                                                                                     char** argv) {
  if (!console && !QCoreApplication::instance()) {
    // QApplication keeps references to argc and argv for its whole life.
    static int appArgc = argc;
    static QApplication app(appArgc, argv);
  }
  return new kiru::TKiruHost(console);
}
