/*
 * Entry point; the exit status is the one Main returns.
 */
#include "tools/soak/MatchSoak.h"

int main(int argc, char** argv) {
  return MatchSoak::Main(argc, argv);
}
