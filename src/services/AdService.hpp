// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The advertising service: one instance for the process. It keeps which banners show
// and how many interstitials were asked for; the window draws them as house adverts.
//
// Full-screen adverts are paced so that they never stand between the player and the
// game: none in the first 3 minutes after launch, and at most one in any 3 minutes of
// play. Every request is counted, shown or not. Headless, an advert that may show is
// shown and closed at once; the window keeps it on screen (with the game's clock
// stopped) until its close button, Escape, or its time-out.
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
    // Requests that the pacing let through (on screen in the window, or shown and closed
    // at once headless).
    int interstitialsShown() const { return shown_; }
    // The full-screen advert on screen now, until the player closes it.
    bool interstitialShowing() const { return interstitialShowing_; }
    void closeInterstitial() { interstitialShowing_ = false; }
    // A setting declines every advert (requests are still counted).
    void setEnabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }

    // The window keeps a full-screen advert on screen until it is closed.
    void setHoldsInterstitials(bool holds) { holds_ = holds; }
    bool holdsInterstitials() const { return holds_; }
    // Seconds of play after launch with no full-screen advert, and at least between two.
    static constexpr double kQuietSeconds = 180.0;
    static constexpr double kGapSeconds = 180.0;
    // Other pacing (tests of the window that need an advert on screen at once).
    void setPacing(double quietSeconds, double gapSeconds) {
        quiet_ = quietSeconds;
        gap_ = gapSeconds;
    }

    void reset() { *this = AdService{}; }

  private:
    bool top_ = false, topLeft_ = false, bottomLeft_ = false;
    bool interstitialShowing_ = false;
    bool enabled_ = true;
    bool holds_ = false;
    int interstitials_ = 0;
    int shown_ = 0;
    double quiet_ = kQuietSeconds, gap_ = kGapSeconds;
    double lastShownAt_ = -1.0;  // seconds of play; < 0: none yet
};

}  // namespace fw
