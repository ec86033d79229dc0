// Starts a program on the X display and reports how long it took until its first top-level
// window was mapped, and its resident memory once it has then sat idle for a while; then
// closes that window as the window manager would (WM_DELETE_WINDOW) and waits for the end.
// Beside the clock it reports processor time, which a machine shared with other work
// stretches far less than it stretches the clock: what the program's own threads had used
// when the window mapped, and what the whole run used, its reaped child processes included.
// Usage: startup_map_watch IDLE_MS PROGRAM [ARGS...]
// Prints one line: "<ms to the first window> <resident kB when idle> <cpu ms of the program's
// threads until then> <cpu ms of the whole run>".
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Freer {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, Freer>;

struct Connection {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(c); }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// _NET_WM_PID of a window, or -1.
long WindowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return -1;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Time on a processor of every thread of `pid` so far (the scheduler's own account, in
// nanoseconds, not the clock-tick figures of /proc/PID/stat).
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return -1;
    double nanoseconds = 0;
    while (const dirent* task = ::readdir(folder)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu)
            nanoseconds += onCpu;
    }
    ::closedir(folder);
    return nanoseconds / 1e6;
}

double Ms(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Waits for the first window of `pid` to be mapped; 0 when it never comes.
xcb_window_t WaitForMap(xcb_connection_t* c, pid_t pid, xcb_atom_t pidAtom) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect && WindowPid(c, map->window, pidAtom) == pid)
                return map->window;
        }
        ::poll(&fd, 1, 100);
    }
    return 0;
}

void CloseWindow(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Waits up to five seconds for the program to end, then ends it.
void AwaitEnd(pid_t pid) {
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IDLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int idleMs = std::atoi(argv[1]);
    Connection x;
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = Atom(x.c, "_NET_WM_PID");
    xcb_flush(x.c);

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[2], argv + 2);
        std::_Exit(127);
    }
    const xcb_window_t window = WaitForMap(x.c, pid, pidAtom);
    const auto mapped = Clock::now();
    const double cpuUntilMapped = CpuMs(pid);
    if (window == 0) {
        std::fprintf(stderr, "%s: no window within 30 s\n", argv[2]);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    const long resident = ResidentKb(pid);
    CloseWindow(x.c, window);
    AwaitEnd(pid);
    // The program is this watcher's only child, and it reaps its own.
    rusage run{};
    ::getrusage(RUSAGE_CHILDREN, &run);
    std::printf("%.1f %ld %.1f %.1f\n",
                std::chrono::duration<double, std::milli>(mapped - start).count(), resident,
                cpuUntilMapped, Ms(run.ru_utime) + Ms(run.ru_stime));
    return 0;
}
