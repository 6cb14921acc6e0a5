// A program file for the overlay manager's tests: its entry calls back into
// the host, as a program body calls the library of the host that loaded it.
extern "C" void OverlayTestHostCallback(int value);

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() { OverlayTestHostCallback(42); }

extern "C" __attribute__((visibility("default"))) void OTHERENTRY() { OverlayTestHostCallback(7); }
