// Closes the windows of a running program on an X display the way a window manager's close
// box does (WM_DELETE_WINDOW), so the program goes through its own shutdown. Dialogs are
// closed first; the main window, recognised by the start of its title, only when it is the
// program's last visible window. Prints the title of every window it closes.
//
//   close-program-windows PID MAIN_TITLE_PREFIX TIMEOUT_SECONDS
//
// Exit 0 once the main window has been asked to close; 1 when it did not appear in time;
// 2 on a usage error or when there is no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

struct XFreer {
    void operator()(void* data) const {
        if (data != nullptr)
            XFree(data);
    }
};
template <typename T>
using XData = std::unique_ptr<T, XFreer>;

struct ProgramWindow {
    Window id;
    std::string title;
};

std::optional<unsigned long> CardinalProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &raw) != Success)
        return std::nullopt;
    const XData<unsigned char> data(raw);
    if (type != XA_CARDINAL || format != 32 || count != 1)
        return std::nullopt;
    // Xlib hands 32-bit properties over as longs.
    return *reinterpret_cast<const unsigned long*>(data.get());
}

std::string Utf8Title(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &remaining, &raw) != Success)
        return {};
    const XData<unsigned char> data(raw);
    if (type != utf8 || format != 8 || data == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(data.get()), count);
}

bool IsMapped(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The visible top-level windows of the process: without a window manager they are the root
// window's children.
std::vector<ProgramWindow> VisibleWindowsOf(Display* display, unsigned long pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* rawChildren = nullptr;
    unsigned int count = 0;
    std::vector<ProgramWindow> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &rawChildren, &count) == 0)
        return found;
    const XData<Window> children(rawChildren);
    for (unsigned int i = 0; i < count; ++i) {
        const Window window = children.get()[i];
        if (CardinalProperty(display, window, pidAtom) == pid && IsMapped(display, window))
            found.push_back({window, Utf8Title(display, window)});
    }
    return found;
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PID MAIN_TITLE_PREFIX TIMEOUT_SECONDS\n", argv[0]);
        return 2;
    }
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const std::string mainPrefix = argv[2];
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "close-program-windows: no X display\n");
        return 2;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<ProgramWindow> windows = VisibleWindowsOf(display.get(), pid);
        const ProgramWindow* dialog = nullptr;
        const ProgramWindow* mainWindow = nullptr;
        for (const ProgramWindow& window : windows)
            (StartsWith(window.title, mainPrefix) ? mainWindow : dialog) = &window;
        if (dialog != nullptr) {
            std::printf("closing: %s\n", dialog->title.c_str());
            std::fflush(stdout);
            AskToClose(display.get(), dialog->id);
            // Give the dialog time to go before looking again.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            continue;
        }
        if (mainWindow != nullptr) {
            std::printf("closing main window: %s\n", mainWindow->title.c_str());
            AskToClose(display.get(), mainWindow->id);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "close-program-windows: no main window within %s s\n", argv[3]);
    return 1;
}
