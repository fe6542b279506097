// The window's pixels in memory shared with the X server, sent by the
// program itself instead of through SDL's window surface.
#include "app/x11_canvas.h"

#ifdef VENDRA_HAVE_XSHM
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#endif

namespace vendra::host {

#ifdef VENDRA_HAVE_XSHM

namespace {

// Any X error while the segment is attached means the server cannot share
// memory with us (a remote display claiming the extension).
bool attachFailed = false;
int onAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

class SharedCanvas final : public X11Canvas {
 public:
  SharedCanvas(SDL_Window* window, Display* display, Window xWindow)
      : window_(window), display_(display), xWindow_(xWindow) {}
  ~SharedCanvas() override { release(); }
  SharedCanvas(const SharedCanvas&) = delete;
  SharedCanvas& operator=(const SharedCanvas&) = delete;

  // Makes the memory for the window's pixel size now; false when it cannot.
  bool remake() {
    release();
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, xWindow_, &attributes)) return false;
    const Visual* visual = attributes.visual;
    // The game's pixels are 0x00RRGGBB words; other layouts go through SDL.
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
      return false;
    }
    image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, nullptr, &segment_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    if (!image_) return false;
    if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst) return giveBack();
    const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return giveBack();
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Gone with the last user, also if the program ends unexpectedly.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      segment_.shmaddr = nullptr;
      return giveBack();
    }
    image_->data = segment_.shmaddr;
    segment_.readOnly = False;
    XSync(display_, False);
    attachFailed = false;
    const XErrorHandler previous = XSetErrorHandler(onAttachError);
    const bool attachSent = XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!attachSent || attachFailed) return giveBack();
    attached_ = true;
    // The pages are made at once rather than one fault at a time.
    madvise(segment_.shmaddr, bytes, MADV_POPULATE_WRITE);
    gc_ = XCreateGC(display_, xWindow_, 0, nullptr);
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image_->data, width, height, 32,
                                                  image_->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    if (!gc_ || !surface_) return giveBack();
    letServerRead(attributes.depth);
    return true;
  }

  SDL_Surface* surface() override {
    if (givenUp_) return SDL_GetWindowSurface(window_);
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (surface_ && surface_->w == width && surface_->h == height) return surface_;
    if (remake()) return surface_;
    givenUp_ = true;
    return SDL_GetWindowSurface(window_);
  }

  bool update(const SDL_Rect* rect) override {
    if (givenUp_) return false;
    if (!surface_) return true;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    SDL_Rect area = all;
    if (rect && !SDL_IntersectRect(rect, &all, &area)) return true;
    XShmPutImage(display_, xWindow_, gc_, image_, area.x, area.y, area.x, area.y,
                 static_cast<unsigned>(area.w), static_cast<unsigned>(area.h), False);
    // The server reads the memory after the request: wait for it before
    // the next picture is drawn there.
    XSync(display_, False);
    return true;
  }

 private:
  // Has the server read every page of the segment into a pixmap of one
  // column, which nobody sees: a column every 1024 pixels and the last one
  // touch every page of every row. The server does it while the program
  // goes on; nothing waits for it.
  void letServerRead(int depth) {
    const auto height = static_cast<unsigned>(surface_->h);
    const Pixmap column =
        XCreatePixmap(display_, xWindow_, 1, height, static_cast<unsigned>(depth));
    for (int x = 0;; x = std::min(x + 1024, surface_->w - 1)) {
      XShmPutImage(display_, column, gc_, image_, x, 0, 0, 0, 1, height, False);
      if (x == surface_->w - 1) break;
    }
    XFreePixmap(display_, column);
    XFlush(display_);
  }

  bool giveBack() {
    release();
    return false;
  }

  void release() {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (gc_) XFreeGC(display_, gc_);
    gc_ = nullptr;
    if (attached_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
    }
    attached_ = false;
    if (segment_.shmaddr) shmdt(segment_.shmaddr);
    segment_ = {};
    if (image_) {
      // Xlib would free these as its own: the memory is the segment's, and
      // the segment's record is this object's.
      image_->data = nullptr;
      image_->obdata = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
  }

  SDL_Window* window_;
  Display* display_;
  Window xWindow_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  GC gc_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool attached_ = false;
  bool givenUp_ = false;
};

}  // namespace

std::unique_ptr<X11Canvas> X11Canvas::make(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  if (!XShmQueryExtension(display)) return nullptr;
  auto canvas = std::make_unique<SharedCanvas>(window, display, info.info.x11.window);
  if (!canvas->remake()) return nullptr;
  return canvas;
}

#else

std::unique_ptr<X11Canvas> X11Canvas::make(SDL_Window*) {
  return nullptr;
}

#endif

}  // namespace vendra::host
