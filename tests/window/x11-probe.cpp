// What the window tests ask the X server, as another program on the display would see it:
//   x11-probe grabbed    exit 0 when some client holds the keyboard, 1 when it is free
//   x11-probe geometry   "X Y W H SCREEN_W SCREEN_H" of the game's window (class zuva)
//   x11-probe close      asks the game's window to close, as a window manager's close button does
//   x11-probe pixel X Y  "R G B" of the screen at X, Y
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The mapped window of class "zuva" under `w`, or 0.
Window findGame(Display* d, Window w) {
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        const bool game = hint.res_class && std::strcmp(hint.res_class, "zuva") == 0;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        XWindowAttributes a{};
        if (game && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = findGame(d, children[i]);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d || argc < 2) {
        std::fprintf(stderr, "x11-probe: no display, or no command\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const std::string_view what = argv[1];
    if (what == "grabbed") {
        const int r = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (r == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
        XCloseDisplay(d);
        std::puts(r == AlreadyGrabbed ? "grabbed" : "free");
        return r == AlreadyGrabbed ? 0 : 1;
    }
    if (what == "pixel" && argc == 4) {
        XImage* im = XGetImage(d, root, std::atoi(argv[2]), std::atoi(argv[3]), 1, 1, AllPlanes, ZPixmap);
        if (!im) return 2;
        const unsigned long p = XGetPixel(im, 0, 0);
        std::printf("%lu %lu %lu\n", (p >> 16) & 255, (p >> 8) & 255, p & 255);
        XDestroyImage(im);
        XCloseDisplay(d);
        return 0;
    }
    const Window game = findGame(d, root);
    if (!game) {
        std::fprintf(stderr, "x11-probe: no window of class zuva\n");
        return 2;
    }
    if (what == "geometry") {
        XWindowAttributes a{};
        XGetWindowAttributes(d, game, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, game, root, 0, 0, &x, &y, &child);
        std::printf("%d %d %d %d %d %d\n", x, y, a.width, a.height, DisplayWidth(d, DefaultScreen(d)),
                    DisplayHeight(d, DefaultScreen(d)));
    } else if (what == "close") {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = game;
        ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, game, False, NoEventMask, &ev);
        XFlush(d);
    } else {
        std::fprintf(stderr, "x11-probe: unknown command %s\n", argv[1]);
        return 2;
    }
    XCloseDisplay(d);
    return 0;
}
