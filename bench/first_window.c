/* Starts a program and prints the milliseconds until a top-level window of
   that title is mapped, then ends the program. It waits on the X server's
   own map events (no polling that would take processor time from the
   program measured). Used by bench/qt_start_vs_empty.sh and
   bench/start_vs_empty.sh.
   Usage: first_window TITLE PROGRAM [ARGUMENT...] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Whether the window or one of its descendants (a window manager puts the
   program's window in a frame of its own) has the title. */
static int HasTitle(Display* display, Window window, const char* title) {
  char* name = NULL;
  int found = XFetchName(display, window, &name) && name && strcmp(name, title) == 0;
  if (name) XFree(name);
  Window root, parent, *children = NULL;
  unsigned count = 0;
  if (!found && XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = HasTitle(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

/* Whether a viewable top-level window has the title. */
static int HasViewableWindow(Display* display, Window root, const char* title) {
  Window parent, *children = NULL;
  unsigned count = 0;
  int found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      found = XGetWindowAttributes(display, children[i], &attributes) &&
              attributes.map_state == IsViewable && HasTitle(display, children[i], title);
    }
  }
  if (children) XFree(children);
  return found;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int shown = 0;
  for (int quiet_seconds = 0; !shown && quiet_seconds < 30;) {
    if (!XPending(display)) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(ConnectionNumber(display), &ready);
      struct timeval limit = {1, 0};
      if (select(ConnectionNumber(display) + 1, &ready, NULL, NULL, &limit) <= 0) {
        /* A second without events: look at the windows themselves, in
           case their map was missed (the time is then late, an outlier). */
        ++quiet_seconds;
        shown = HasViewableWindow(display, root, argv[1]);
        if (waitpid(child, NULL, WNOHANG) == child) break;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root)
      shown = HasTitle(display, event.xmap.window, argv[1]);
  }
  const double end = Now();
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  if (!shown) {
    fprintf(stderr, "%s showed no window named \"%s\"\n", argv[2], argv[1]);
    return 1;
  }
  printf("%.1f\n", end - start);
  return 0;
}
