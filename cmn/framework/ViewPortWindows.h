#pragma once

#include "cmn/framework/APort.h"
#include "gen/GenAssert.h"
#include "platform/ImageDc.h"

#include <QImage>

#include <functional>
#include <memory>
#include <utility>

namespace framework {

// The window of a view's port: each drawing scope gets a context on the view's back image.
// Scopes opened while one is in force share its context, so the image never has two
// painters at a time. When the last scope ends, `drawn` is told: what was drawn is to be
// shown, as drawing on a window shows at once.
class ViewPortWindow : public PortWindow {
public:
    ViewPortWindow(QImage& image, std::function<void()> drawn) : m_image(image), m_onDrawn(std::move(drawn)) {}
    ~ViewPortWindow() override { GEN_CHECK(m_users == 0); }

    platform::Dc* GetDc() override
    {
        if (m_image.isNull())
            return nullptr;
        if (!m_dc)
            m_dc = std::make_unique<platform::ImageDc>(&m_image);
        ++m_users;
        return m_dc.get();
    }
    // Whether a context is still held: a tool keeps its context for the length of a drag,
    // and what it draws meanwhile is shown as each input ends.
    bool IsHeld() const { return m_users > 0; }
    bool ReleaseDc(platform::Dc* dc) override
    {
        if (!m_dc || dc != m_dc.get() || m_users <= 0)
            return false;
        if (--m_users == 0) {
            m_dc.reset();
            if (m_onDrawn)
                m_onDrawn();
        }
        return true;
    }

private:
    QImage& m_image;
    std::function<void()> m_onDrawn;
    std::unique_ptr<platform::ImageDc> m_dc;
    int m_users = 0;
};

// The window of a printing port: every drawing scope draws on the page's context.
class PagePortWindow : public PortWindow {
public:
    explicit PagePortWindow(platform::Dc& page) : m_page(page) {}
    platform::Dc* GetDc() override { return &m_page; }
    bool ReleaseDc(platform::Dc* dc) override { return dc == &m_page; }

private:
    platform::Dc& m_page;
};

}  // namespace framework
