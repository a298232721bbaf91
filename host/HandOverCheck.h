// The stand-in host's side of a measurement's hand-over: takes the files the
// tool offers while a host command is handled, checks them, optionally keeps
// copies, and says in one line what it found.
#pragma once

#include <map>
#include <string>

class CHandOverCheck {
public:
    // Copies go to this folder when it is not empty.
    void SetSaveFolder(const std::string& strFolder);

    // Each must run inside the command's message: the tool deletes the files
    // as soon as it returns. The result is the line for the record.
    std::string OnFileFirst(int nSlot);
    std::string OnRawAxis(int nSlot);
    std::string OnFileLast(int nSlot);
    void OnAbort(int nSlot);

private:
    struct CSlotState {
        std::string strKeptName; // empty until a valid file was seen
        bool bValid = false;
        int nNumber = 0; // of the saved copies; 0 before the first
        int nAxis = 0;   // signal files since the last file-first
    };

    std::string SavePath(const std::string& strName) const;

    std::string m_strSaveFolder;
    int m_nLastNumber = 0;
    std::map<int, CSlotState> m_mapSlots;
};
