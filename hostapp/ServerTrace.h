#pragma once

class TTranscript;

// While it lives, every call the stand-in servers answer goes into the transcript:
// method calls with their arguments and answers, provider openings with their
// command texts and parameters.
class TServerTrace
{
public:
    explicit TServerTrace(TTranscript &transcript);
    ~TServerTrace();
    TServerTrace(const TServerTrace &) = delete;
    TServerTrace &operator=(const TServerTrace &) = delete;
};
