// Keeping a late X error about a window that is already gone from ending
// the program as it closes.
#pragma once

namespace vendra::host {

// Installs, before SDL's video starts, an X error handler that lets pass the
// one error SDL provokes on its own when the window closes: its wake-up
// message, sent from a second connection, can reach the display after the
// window is destroyed, and the error then surfaces as SDL closes that
// connection, where Xlib's default handler would end the program with exit
// code 1. Every other error goes to the handler that was there before. Does
// nothing where the program is built without X11.
void tolerateLateWakeupErrors();

}  // namespace vendra::host
