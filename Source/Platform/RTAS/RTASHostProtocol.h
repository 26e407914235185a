#pragma once

/* The protocol between a host and a plug-in bundle: the bundle's only export, RTAS_ENTRY_NAME, answers a table of
   plain C functions. The host and the bundle share this header and nothing else; no exception crosses the table.

   Threads: RTASSetTransport, RTASSetMIDIInput, Render and ReadMIDIOutput belong to the host's audio thread;
   SetControlValue may come from either thread; everything else belongs to the host's main thread. An instance is
   used by one audio thread at a time. A set-up (Prepare, SetSampleRate) never overlaps a Render of its instance:
   it waits for the Render in flight, and a Render that comes during a set-up writes silence.

   Versions: a later version only appends, to the plug-in's table and to the host's callbacks. A bundle answers a host
   of any version it knows; it reads what the host appended only from a host of that version.

   Results: RTAS_OK, or one of the failures below. Texts are written with their NUL into the room the host gives,
   in bytes, NUL included; a text that does not fit is cut. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RTAS_PROTOCOL_VERSION 2u
/* The oldest version a bundle still answers. */
#define RTAS_PROTOCOL_OLDEST_VERSION 1u
#define RTAS_ENTRY_NAME "NewMachOPlugIn"

/* The library cannot serve the request (a MIDI node full or unconnected, an old host's transport...). */
#define RTAS_OK 0
#define RTAS_FAILED (-9145)
/* The host broke the protocol: a null pointer, an index out of range, buffers missing. */
#define RTAS_BAD_ARGUMENT (-9146)
/* The plug-in failed inside (an exception stopped at the table). */
#define RTAS_INTERNAL_ERROR (-9147)

/* Four characters, the first in the most significant byte. */
typedef uint32_t RTASCode;

/* 16 bytes: sample offset in the block, byte count, up to four bytes, a reserved word. */
typedef struct RTASMIDIPacket
{
    uint32_t time;
    int32_t length;
    uint8_t data[4];
    uint32_t reserved;
} RTASMIDIPacket;

/* A chunk record: the total size (header included) as an int32 at byte 0, the chunk's code at byte 20, the
   chunk's data from byte 56; the other header bytes are the host's. */
#define RTAS_CHUNK_HEADER_SIZE 56
#define RTAS_CHUNK_ID_OFFSET 20

/* Control values span the signed 32-bit range: v in [0, 1] is (value + 2147483648) / 4294967295. */

#define RTAS_TICKS_PER_QUARTER_NOTE 960000

/* The host's transport at the first sample of the coming block. Positions in ticks of the quarter note above. */
typedef struct RTASTransport
{
    double tempo;
    int32_t numerator;
    int32_t denominator;
    int32_t playing;
    int32_t loopActive;
    int64_t tickPosition;
    int64_t loopStartTick;
    int64_t loopEndTick;
    /* The sample position while playing, and the one the transport rests at while stopped. */
    int64_t samplePosition;
    int64_t stoppedSamplePosition;
    /* A tick where a bar starts; the meter holds from there on. */
    int64_t barOriginTick;
} RTASTransport;

/* What a plug-in tells its host about a control: a gesture begins, a value the user set (to be recorded as
   automation), the gesture ends. Values the plug-in only stores are seen through the change counter. */
#define RTAS_CONTROL_TOUCH 1
#define RTAS_CONTROL_EDIT 2
#define RTAS_CONTROL_RELEASE 3

/* Commands a plug-in sends its host (hostCommand), with their codes. */
#define RTAS_HOST_COMMAND_RESIZE_WINDOW 38 /* 'SETV', 'WNRS', 'DGDN', 'Proc': fit the window to GetViewSize */

typedef struct RTASHostCallbacks
{
    void* context;
    /* May be called from the audio thread, inside Render. */
    void (*controlEvent)(void* context, int32_t event, int32_t control, int32_t value);
    /* Version 2. Main thread. A command with its codes; RTAS_OK when the host carried it out. May be null. */
    int32_t (*hostCommand)(void* context, int32_t command, const RTASCode* codes, int32_t count);
} RTASHostCallbacks;

#define RTAS_MIDI_ENVIRONMENT 1 /* the host links instances to its MIDI */
#define RTAS_MIDI_INPUT 2       /* an input node can be connected */
#define RTAS_MIDI_OUTPUT 4      /* an output node can be connected */

/* The sample rates an instance takes, in Hz; CreateInstance and SetSampleRate answer RTAS_BAD_ARGUMENT to others. */
#define RTAS_MIN_SAMPLE_RATE 1000
#define RTAS_MAX_SAMPLE_RATE 768000

typedef struct RTASInstanceSetup
{
    int32_t sampleRate;
    /* The largest block the host will render; 0 when it announces none. */
    int32_t maxBlockSize;
    /* Main buffers of each Render, at least the effect type's stems. */
    int32_t inputChannels;
    int32_t outputChannels;
    /* 0: no side chain; else the 1-based index, among the input buffers of each Render, of the side-chain
       buffer, and whether a source feeds it. */
    int32_t sideChainBuffer;
    int32_t sideChainConnected;
    int32_t midiFlags;
    /* 0: a host whose transport interface is too old; every transport query then fails. */
    int32_t transportVersion;
    RTASHostCallbacks callbacks;
} RTASInstanceSetup;

typedef struct RTASEffectTypeInfo
{
    RTASCode typeID;
    RTASCode productTypeID;
    int32_t category;
    int32_t inputStemFormat;
    int32_t outputStemFormat;
} RTASEffectTypeInfo;

typedef struct RTASControlInfo
{
    RTASCode id;
    int32_t steps;
    int32_t continuous;
    int32_t defaultValue;
    /* Kept in the library's controls chunk. */
    int32_t inControlsChunk;
} RTASControlInfo;

typedef struct RTASAuxOutputStem
{
    int32_t stemFormat;
    /* 1-based, counted over all output channels of the instance. */
    int32_t firstChannel;
    char name[256];
} RTASAuxOutputStem;

/* A rectangle of the host's windows: 16-bit sides, y down. */
typedef struct RTASRect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} RTASRect;

typedef struct RTASInstance RTASInstance;

typedef struct RTASPlugInInterface
{
    uint32_t version;
    /* Bytes of this table: later versions only append. */
    uint32_t size;

    /* The bundle. */
    int32_t (*GetManufacturer)(char* name, int32_t room, RTASCode* code);
    /* Names from longest to shortest, separated by '\n'. */
    int32_t (*GetProductNames)(char* names, int32_t room);
    int32_t (*GetEffectTypeCount)(void);
    int32_t (*GetEffectTypeInfo)(int32_t type, RTASEffectTypeInfo* info);
    int32_t (*GetEffectTypeNames)(int32_t type, char* names, int32_t room);
    /* 1 for a capability the type declares, its category for query 21, 0 for anything it does not know. */
    int32_t (*QueryEffectType)(int32_t type, int32_t query, int32_t* answer);

    /* Instances. */
    int32_t (*CreateInstance)(int32_t type, const RTASInstanceSetup* setup, RTASInstance** instance);
    void (*DestroyInstance)(RTASInstance* instance);
    /* Once, before the first Render: creates the controls and prepares processing from the plug-in's defaults; later
       calls do nothing. A host restores a saved chunk after it. */
    int32_t (*Prepare)(RTASInstance* instance);
    int32_t (*SetSampleRate)(RTASInstance* instance, int32_t rate);
    int32_t (*GetLatency)(RTASInstance* instance, int32_t* latency);

    /* Audio thread. The transport and the MIDI packets hold for the next Render only; the packets must stay
       readable until it returns. SetMIDIInput answers how many packets it took (the rest are dropped). */
    int32_t (*SetTransport)(RTASInstance* instance, const RTASTransport* transport);
    int32_t (*SetMIDIInput)(RTASInstance* instance, const RTASMIDIPacket* packets, int32_t count);
    int32_t (*Render)(RTASInstance* instance, float* const* inputs, int32_t inputCount, float* const* outputs,
                      int32_t outputCount, int32_t samples);
    /* Moves the MIDI sent during the last Render into packets; answers how many. */
    int32_t (*ReadMIDIOutput)(RTASInstance* instance, RTASMIDIPacket* packets, int32_t room);

    /* Controls, numbered from 1. */
    int32_t (*GetControlCount)(RTASInstance* instance);
    int32_t (*GetControlInfo)(RTASInstance* instance, int32_t control, RTASControlInfo* info);
    int32_t (*GetControlName)(RTASInstance* instance, int32_t control, char* name, int32_t room);
    int32_t (*GetControlValue)(RTASInstance* instance, int32_t control, int32_t* value);
    int32_t (*SetControlValue)(RTASInstance* instance, int32_t control, int32_t value);
    int32_t (*GetControlValueString)(RTASInstance* instance, int32_t control, int32_t value, char* text, int32_t room);
    /* RTAS_FAILED, value untouched, for a text the control does not read. */
    int32_t (*GetControlValueFromText)(RTASInstance* instance, int32_t control, const char* text, int32_t* value);
    int32_t (*GetMasterBypassControl)(RTASInstance* instance, int32_t* control);
    /* Incremented whenever the plug-in stores a control value or reports a change of its state. */
    int32_t (*GetChangeCounter)(RTASInstance* instance, int32_t* counter);
    /* The table of that code; count receives its entries, table at most room of them. */
    int32_t (*GetPageTable)(RTASInstance* instance, RTASCode type, int16_t* table, int32_t room, int32_t* count);
    int32_t (*GetAuxOutputStemCount)(RTASInstance* instance);
    int32_t (*GetAuxOutputStem)(RTASInstance* instance, int32_t index, RTASAuxOutputStem* stem);

    /* Chunks of the saved project. GetChunk is given the room of the size answered last. */
    int32_t (*GetChunkCount)(RTASInstance* instance);
    int32_t (*GetChunkInfo)(RTASInstance* instance, int32_t index, RTASCode* id, char* name, int32_t room);
    int32_t (*GetChunkSize)(RTASInstance* instance, RTASCode id, int32_t* size);
    int32_t (*GetChunk)(RTASInstance* instance, RTASCode id, void* record, int32_t room);
    int32_t (*SetChunk)(RTASInstance* instance, RTASCode id, const void* record, int32_t size);
    int32_t (*CompareChunk)(RTASInstance* instance, const void* record, int32_t size, int32_t* equal);

    /* Version 2: the plug-in's view in a window of the host, main thread. */
    /* The view's rectangle, {0, 0, height, width}; RTAS_FAILED for a plug-in without a view. */
    int32_t (*GetViewSize)(RTASInstance* instance, RTASRect* rect);
    /* The port of the host's window where the view goes (the platform's graphics port); null takes it away. The
       plug-in's window sits over the port's window from then on, and the plug-in asks for a window of the size of
       GetViewSize with RTAS_HOST_COMMAND_RESIZE_WINDOW whenever its view changes size. */
    int32_t (*SetViewPort)(RTASInstance* instance, void* port);
} RTASPlugInInterface;

/* Null when the bundle does not speak the host's protocol version (RTAS_PROTOCOL_OLDEST_VERSION up to its own). */
typedef const RTASPlugInInterface* (*RTASEntryFunction)(uint32_t hostVersion);

#ifdef __cplusplus
}
#endif
