// Keeping a late X error about a window that is already gone from ending
// the program as it closes.
#include "app/x11_errors.h"

#ifdef VENDRA_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace vendra::host {

#ifdef VENDRA_HAVE_X11

namespace {

XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  // A message sent to a window that no longer exists: SDL's wake-up racing
  // the window's destruction. Nobody is waiting for it any more.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void tolerateLateWakeupErrors() {
  // SDL keeps the handler it finds at start and puts it back before it
  // closes its connections, so this one is still in place at the end.
  if (previousHandler == nullptr) previousHandler = XSetErrorHandler(onXError);
}

#else

void tolerateLateWakeupErrors() {}

#endif

}  // namespace vendra::host
