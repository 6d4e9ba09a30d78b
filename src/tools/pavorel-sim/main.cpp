#include <cstdio>

int main() {
  std::fprintf(stderr, "pavorel-sim: not built yet\n");
  return 2;
}
