// tavrin-sim KIND: runs a simulated sensor and prints its port path, so the program or any
// terminal program can be pointed at it. Stops on Enter or end of input.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "sim/devices.h"

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "addressed";
  if (kind == "--help" || kind == "-h") {
    std::printf("usage: tavrin-sim [%s]\n", tavrin::sim::demoKindsText());
    return 0;
  }
  auto device = tavrin::sim::makeDemoDevice(kind);
  if (!device) {
    std::fprintf(stderr, "unknown sensor kind: %s (one of %s)\n", kind.c_str(), tavrin::sim::demoKindsText());
    return 2;
  }
  if (!device->start()) {
    std::fprintf(stderr, "cannot create a pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", device->portName().c_str());
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
