#include "help/help_resource_list.h"

namespace pav::help {
namespace {

constexpr HelpResourceEntry Page(int number, std::string_view file) {
  return {number, kPageType, file};
}
constexpr HelpResourceEntry Image(int number, std::string_view file) {
  return {number, kImageType, file};
}

constexpr HelpResourceEntry kList[] = {
    Page(102, "index.html"),
    Image(103, "pavixb_.gif"),
    Page(104, "link.html"),
    Image(105, "config02.gif"),
    Image(106, "ieget_animated.gif"),
    Image(107, "logo_small.gif"),
    Image(109, "screen_.gif"),
    Image(110, "subscrib.gif"),
    Image(111, "toolnav.gif"),
    Image(112, "toolrun.gif"),
    Image(113, "background.gif"),
    Page(114, "screen-saver-toolbar.html"),
    Page(115, "navigation-toolbar.html"),
    Page(116, "configuration-dialog.html"),
    Page(117, "documentation.html"),
    Image(119, "play.gif"),
    Image(120, "pause.gif"),
    Image(121, "prev.gif"),
    Image(122, "next_.gif"),
    Image(123, "stop__.gif"),
    Image(124, "record.gif"),
    Image(125, "back_.gif"),
    Image(126, "next__.gif"),
    Image(127, "reload_.gif"),
    Image(128, "home_.gif"),
    Image(129, "config00.gif"),
    Image(130, "cancel.gif"),
    Image(131, "ok.gif"),
    Image(132, "getpavix.gif"),
    Image(133, "stop_.gif"),
    Page(134, "general-options.html"),
    Page(135, "page-list.html"),
    Page(136, "include-list.html"),
    Page(137, "exclude-list.html"),
    Page(138, "about-dialog.html"),
    Image(139, "config01.gif"),
    Image(140, "config03.gif"),
    Image(141, "config04.gif"),
    Image(142, "config05.gif"),
    Image(143, "up.gif"),
    Image(144, "down.gif"),
    Image(145, "insert.gif"),
    Image(146, "delete.gif"),
    Image(147, "grab.gif"),
    Image(148, "view.gif"),
    Image(149, "props.gif"),
    Page(150, "pavorel.html"),
    Page(151, "play-the-web.html"),
    Image(152, "pavixc_.gif"),
    Page(153, "properties-dialog.html"),
    Image(154, "propurl.gif"),
    Image(155, "nav.gif"),
    Image(156, "help.gif"),
    Image(157, "screen01.gif"),
    Image(158, "screen02.gif"),
    Image(159, "screen03.gif"),
    Image(160, "screen04.gif"),
    Image(161, "pavix.gif"),
    Image(162, "config06.gif"),
    Image(163, "config07.gif"),
    Image(164, "config08.gif"),
    Page(165, "screen-saver-toolbar-dialog.html"),
    Page(166, "navigation-toolbar-dialog.html"),
    Page(167, "reboot-dialog.html"),
    Page(168, "include-properties.html"),
    Page(169, "exclude-properties.html"),
    Page(170, "screen-saver-toolbar-properties.html"),
    Page(171, "navigation-toolbar-properties.html"),
    Image(172, "propinclude.gif"),
    Image(173, "proptoolnavconfig.gif"),
    Image(174, "proptoolnavurl.gif"),
    Image(176, "propexclude.gif"),
    Page(177, "screen-off.html"),
};

}  // namespace

std::span<const HelpResourceEntry> HelpResourceList() {
  return kList;
}

}  // namespace pav::help
