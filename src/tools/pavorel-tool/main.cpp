#include <cstdio>

int main() {
  std::fprintf(stderr, "pavorel-tool: not built yet\n");
  return 2;
}
