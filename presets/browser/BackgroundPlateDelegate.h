#pragma once

// Told when the translucent cover behind the open browser is clicked.
class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void backgroundClicked() = 0;
};
