#pragma once
// CPManager: fetches what the cross-promotion views show. Two seconds of game time after it starts it
// downloads two XML feeds from the cross-promotion server, one for the icon (CPIconAd) and one for the
// pop-up (CPPopUpAd), side by side, and keeps the parsed documents; from the pop-up feed it picks an ad
// at random among those for other apps and downloads its picture. Each tap or close of the pop-up asks
// for another pick. One per run: it survives scene loads, and a later copy destroys itself as it wakes.
//
// The server is the setting "cross_promotion_host" (a host name or address, optionally with ":port");
// the feeds are https://HOST/cp/xmls/googleiconadcp.xml and https://HOST/cp/xmls/googlepopupadcp.xml.
// The random picks are seeded once per run ("cross_promotion_seed" gives a fixed seed) and tests may put
// their own picker in `Picker`.
//
// Caps: a feed body at most kFeedMaxBytes, a pop-up picture kPopUpImageMaxBytes, an icon
// kIconImageMaxBytes (the pixel limits are the web client's, platform/render/image_decode.h).

#include <cstddef>
#include <functional>
#include <random>
#include <string>

#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/xml/xml_document.h"

namespace qs {

class CPManager : public ComponentOf<CPManager> {
public:
    static constexpr const char* kClassName = "CPManager";
    static void Describe(ClassBuilder<CPManager>& c);

    static constexpr const char* kIconFeedPath = "/cp/xmls/googleiconadcp.xml";
    static constexpr const char* kPopUpFeedPath = "/cp/xmls/googlepopupadcp.xml";
    static constexpr double kDownloadDelaySeconds = 2.0;  // game time from Start to the feed downloads
    static constexpr std::size_t kFeedMaxBytes = 256 * 1024;
    static constexpr std::size_t kPopUpImageMaxBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kIconImageMaxBytes = 1024 * 1024;
    static constexpr const char* kXmlIsEmptyLine = "Xml Is Empty";
    static constexpr const char* kTextureNotFoundLine = "Texture Not Found";
    static constexpr const char* kNoPopUpAdNodeLine =
        "Cross Promotion Full Screen Ad Xml File Found But No Ad Node Found";
    static constexpr const char* kPopUpEmptiedLine =
        "Cross Promotion Full Screen Ad Xml File Found But No Ad Node Found. Either Xml Is Empty Or Emptied "
        "becuase of same game vs ad game";

    // The live manager; when there is none, a new object "CPManager" with a fresh manager, which wakes
    // and registers itself. nullptr only without a running engine.
    static CPManager* Instance();

    std::string IconAdXmlFileLink;         // address of the icon feed (set when the manager starts)
    bool IsIconXmlLoaded = false;          // the icon feed has been downloaded and parsed
    XmlDocument IconAdXml;                 // the parsed icon feed; the icon view filters it
    std::string PopUpAdXmlFileLink;        // address of the pop-up feed (set when the manager starts)
    bool IsPopUpAdReadyToDisplay = false;  // a downloaded pop-up picture is held
    bool IsPopUpXmlLoaded = false;         // the pop-up feed has been downloaded and parsed
    TexturePtr PopUpAdTexture;             // the picture of the pop-up ad held
    std::string PopUpAdStoreLink;          // store link of the pop-up ad whose picture is held
    XmlDocument PopUpAdXml;                // the parsed pop-up feed, without the shown-never entries
    // Picks an index from 0 up to but not including the count; empty: the manager's own seeded generator.
    std::function<int(int count)> Picker;

    void DownloadXmls();
    bool IsIconAdXmlLoaded() const { return IsIconXmlLoaded; }
    XmlDocument& GetIconAdXml() { return IconAdXml; }
    // Picks a pop-up ad among those for other apps and downloads its picture (a download still running
    // for an earlier pick is dropped). The pick's link and picture are taken together once the picture
    // is in: while it downloads, and when it cannot be had, the picture held before stays ready with its
    // own link; a download that yields no picture leaves none held (not ready).
    void LoadPopUpAd();
    bool IsPopUpAdReady() const { return IsPopUpAdReadyToDisplay; }
    const TexturePtr& GetPopUpAdImage() const { return PopUpAdTexture; }
    std::string GetPopUpAdStoreLink() const { return PopUpAdStoreLink; }
    // A uniform pick from 0 to count - 1 (Picker, else the seeded generator); 0 for a count below 1.
    int PickIndex(int count);

    Routine LoadIconAdXmlCo();
    Routine LoadPopUpAdXmlCo();
    Routine DownloadPopUpAdImageCo(std::string fullscreenadimagelink);

    void Awake() override;
    void Start() override;

private:
    // Downloads a feed into `doc`; sets `loaded` once parsed.
    Routine LoadFeedCo(std::string address, XmlDocument* doc, bool* loaded);

    std::mt19937 m_random;
    RoutineHandle m_imageDownload;
    std::string m_pickedStoreLink;  // the link of the pick whose picture is downloading
};

}  // namespace qs
