#include "client/core/startup.h"

#include "platform/vcl/application.h"

int RunTolbi(int argc, char** argv) {
  vcl::Application app(argc, argv);
  return 0;
}
