/* Starts a program on the X display and waits until it maps a top-level window of the given title.
 *   map_wait TIMEOUT-MS TITLE -- PROGRAM ARG...
 * Prints "mapped MS" (milliseconds from the start, monotonic clock) and ends the program, or
 * "ended STATUS" when the program ended first (STATUS 128+N for signal N), or "timeout".
 * Exits 0 only when the window was mapped. The program's error output is passed through. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int titled(xcb_connection_t *c, xcb_window_t w, const char *title) {
  xcb_get_property_reply_t *r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
  int same = 0;
  if (r) {
    int n = xcb_get_property_value_length(r);
    same = n == (int)strlen(title) && memcmp(xcb_get_property_value(r), title, n) == 0;
    free(r);
  }
  return same;
}

static int status_of(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st); }

int main(int argc, char **argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: map_wait TIMEOUT-MS TITLE -- PROGRAM ARG...\n");
    return 2;
  }
  double timeout = atof(argv[1]);
  const char *title = argv[2];
  xcb_connection_t *c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "map_wait: no X display (error %d, %s)\n", xcb_connection_has_error(c), strerror(errno));
    return 2;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL)); /* the mask is in place */

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  if (pid < 0) return 2;
  struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
  for (;;) {
    xcb_generic_event_t *e;
    while ((e = xcb_poll_for_event(c)) != NULL) {
      if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        xcb_window_t w = ((xcb_map_notify_event_t *)e)->window;
        if (titled(c, w, title)) {
          printf("mapped %.1f\n", now_ms() - t0);
          free(e);
          kill(pid, SIGTERM);
          int st;
          waitpid(pid, &st, 0);
          return 0;
        }
      }
      free(e);
    }
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      printf("ended %d\n", status_of(st));
      return 1;
    }
    if (now_ms() - t0 > timeout) {
      printf("timeout\n");
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      return 1;
    }
    poll(&pfd, 1, 5);
    if (xcb_connection_has_error(c)) return 2;
  }
}
