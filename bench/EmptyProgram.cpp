// A program that does nothing: the floor of a process start under the same
// loader, for StartupHost.cpp.
int main() {
    return 0;
}
