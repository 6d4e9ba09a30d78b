#include "document/presentation.h"

namespace pav::document {

void ResetPresentationFields(Presentation& p) {
  p.HomeURL.clear();
  p.AutoHome = false;
  p.AutoLoop = true;
  p.DefaultTime = 10;
  p.WaitComplete = true;
  p.Refresh = 10;
  p.PlayOffline = false;
  p.ShowIntro = true;
  p.ScreenOff = ScreenOffMode::Black;
  p.CurrentPage = 1;
  p.Pages.clear();
  p.Includes.clear();
  p.Excludes.clear();
  p.OtherOptions.clear();
  p.OtherSections.clear();
  p.Changed = false;
}

}  // namespace pav::document
