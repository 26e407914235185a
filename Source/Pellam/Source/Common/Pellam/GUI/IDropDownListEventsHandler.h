#pragma once

// What a native drop-down list tells of a choice by the user, in three calls that bracket the change.
class IDropDownListEventsHandler
{
public:
    // A selection is about to be applied.
    virtual void OnBeginSelection() = 0;
    // The item at index (from 0) was chosen.
    virtual void OnItemSelected(int index) = 0;
    // The selection is complete.
    virtual void OnEndSelection() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};
