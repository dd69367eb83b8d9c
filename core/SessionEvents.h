#pragma once

#include <cstdint>

// What changed in a ROM session (TROMSession), as it tells its listeners once the change is
// over, also when the change failed part-way: whoever shows the session (the Edit menu, the
// history, the preview) follows it from these alone.
enum class TSessionChange : std::uint8_t {
  Opened,        // a ROM was opened, with a new history or one taken up
  Applied,       // new steps made the image: a corruption, a recipe applied
  Undone,
  Redone,
  Switched,      // a step was switched off or on
  Rerolled,      // the last step was made again with another seed
  AppliedInstead, // a step was switched off and new steps applied in its stead, as one change
  Restored,      // the backup was put back, with a new, empty history
  Saved,         // the image was written over the ROM file
  Closed,
};

// Whether after Change the image holds other bytes than before (or is gone).
constexpr bool ChangesImage(TSessionChange Change)
{
  return Change != TSessionChange::Saved;
}

// Told of every change of the sessions it listens to (TROMSession::Listen). It must not raise:
// it is told after the change, when nothing can be taken back.
class TSessionListener {
public:
  virtual void SessionChanged(TSessionChange Change) = 0;

protected:
  ~TSessionListener() = default;
};
