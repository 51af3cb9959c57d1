// The page collection that holds finished pages.
//
// Ownership: the collection owns its pages and keeps at most five of them in
// memory, the rest in a private swap file that goes with the collection;
// each distinct picture is written there once and pages refer to it by
// number.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "report/page/graphic_surface.h"
#include "report/page/page_macros.h"
#include "report/page/picture.h"

namespace tarvek::report {

// Thread safety: a collection may be filled on one thread while another
// takes its pages through the added-page listener and asks for picture
// numbers; its other operations belong to one thread at a time.
class GraphicStorage {
  public:
    GraphicStorage();
    ~GraphicStorage();
    GraphicStorage(const GraphicStorage&) = delete;
    GraphicStorage& operator=(const GraphicStorage&) = delete;

    static constexpr int kPagesInMemory = 5;

    // Removes every page and macro, and the swap file with them.
    void clear();
    // Appends a page and assigns its index; the page is written to the swap
    // file at once (created on the first add), with each picture not stored
    // before, and stays in memory as the newest page.
    void add(std::unique_ptr<GraphicSurface> page);
    // The page, read back from the swap file when needed; nullptr when the
    // index is out of range. The pointer is valid until the next call of
    // page(), page_for_change(), add() or clear().
    const GraphicSurface* page(int index);
    // The same page for changing: it is written to the swap file again when
    // it leaves memory.
    GraphicSurface* page_for_change(int index);
    int page_count() const;

    // Called by add() with each page once it is stored, on the adding
    // thread and outside any lock: a filter may write pages while later ones
    // are prepared. The page must not be changed; the listener may wait, and
    // its errors leave add() (the page stays added).
    using AddedPageListener = std::function<void(std::shared_ptr<const GraphicSurface> page)>;
    void set_added_page_listener(AddedPageListener listener);

    // The number under which the collection stores `picture` (shown on its
    // pages; stored now when it is new): the same pixels, shown on any page,
    // have one number, however the pages came and went from memory.
    std::uint32_t picture_number(const Picture& picture);

    Macros macros;
    // Derived from the PaperWidth/PaperHeight/Orientation macros ("2" is
    // landscape, anything else portrait); 0 when the size is missing. A size
    // that is not a number raises an error naming the macro.
    int page_width() const;
    int page_height() const;

    // Bytes written to the swap file so far; 0 until a page is added after
    // construction or clear(). The swap file has no name in the file system
    // (it cannot outlive the process, however the process ends).
    std::uint64_t swap_size() const;
    // Bytes read back from the swap file since construction or clear().
    std::uint64_t swap_read() const;
    int pages_in_memory() const;

  private:
    struct Impl;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvek::report
