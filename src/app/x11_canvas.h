// The window's pixels in memory shared with the X server, sent by the
// program itself instead of through SDL's window surface.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_video.h>

#include <memory>

namespace vendra::host {

// The pixels of one window on an X11 display with shared memory (MIT-SHM),
// 32 bits each as SDL's RGB888. Unlike SDL's window surface, it lets the X
// server read the whole of its memory once as soon as it is made, while
// nothing is shown: the server's first read of a fresh segment costs a page
// fault per page, which would otherwise delay the first picture by
// milliseconds. Afterwards each picture costs what it costs through SDL.
class X11Canvas {
 public:
  // The canvas of `window`, or nullptr where there is none: another video
  // driver than X11, no shared memory (a remote display), a visual of
  // another pixel layout, or shared memory that cannot be had. The window
  // then draws through SDL's surface.
  static std::unique_ptr<X11Canvas> make(SDL_Window* window);
  virtual ~X11Canvas() = default;

  // The surface to draw on, of the window's pixel size now (made anew when
  // the size changed). Where new shared memory cannot be had, SDL's window
  // surface from then on; nullptr when there is no surface at all.
  virtual SDL_Surface* surface() = 0;
  // Sends the rectangle of the surface (all of it when null) to the window
  // and waits until the server has it. False when the canvas has given way
  // to SDL's window surface, which the caller then updates itself.
  virtual bool update(const SDL_Rect* rect) = 0;
};

}  // namespace vendra::host
