#pragma once
// The advertising service: one instance for the process. It keeps which banners show
// and how many interstitials were asked for; the window draws them as house adverts.
namespace fw {

class AdService {
public:
    static AdService& instance();
    void showTopLeftBanner() { topLeft_ = true; }
    void showAdaptiveTopBanner() { top_ = true; }
    void showBottomLeftRectangle() { bottomLeft_ = true; }
    void removeTopBanner() { top_ = false; }
    void removeTopLeftBanner() { topLeft_ = false; }
    void removeBottomLeftBanner() { bottomLeft_ = false; }
    void showInterstitial();

    bool topShown() const { return top_ && enabled_; }
    bool topLeftShown() const { return topLeft_ && enabled_; }
    bool bottomLeftShown() const { return bottomLeft_ && enabled_; }
    int interstitialsRequested() const { return interstitials_; }
    // The full-screen advert on screen now, until the player closes it.
    bool interstitialShowing() const { return interstitialShowing_; }
    void closeInterstitial() { interstitialShowing_ = false; }
    // A setting declines every advert (requests are still counted).
    void setEnabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }

    void reset() { *this = AdService{}; }

private:
    bool top_ = false, topLeft_ = false, bottomLeft_ = false;
    bool interstitialShowing_ = false;
    bool enabled_ = true;
    int interstitials_ = 0;
};

}  // namespace fw
