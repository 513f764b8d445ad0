#pragma once

#include "cmn/core/TopicObj.h"

class DrawObj;
class Net;

// A DDE topic that carries highlights between this program and a partner editor. The
// highlight tool tells it what it lit or put out; a program's topic passes that on to the
// partner. The base passes nothing on and answers false.
class HighlightTopicObj : public TopicObj {
public:
    // A colour is a highlight index: 0 none, else the display palette's index plus 1.
    virtual bool HighlightNet(Net* net, int colour)
    {
        (void)net;
        (void)colour;
        return false;
    }
    virtual bool HighlightComponent(DrawObj* object, int colour)
    {
        (void)object;
        (void)colour;
        return false;
    }
    virtual bool UnhighlightNet(Net* net)
    {
        (void)net;
        return false;
    }
    virtual bool UnhighlightComponent(DrawObj* object)
    {
        (void)object;
        return false;
    }
    virtual bool ClearHighlights() { return false; }
};
