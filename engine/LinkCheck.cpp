// The program of the layer link checks (engine/CMakeLists.txt): never run, only linked.
int main() {
  return 0;
}
