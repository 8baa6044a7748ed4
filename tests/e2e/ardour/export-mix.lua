-- Opens a saved session and exports its range from the master bus with Ardour's own export
-- (the preset of export/zolqjr-float-wav.preset: WAV, 32-bit float, session rate) as
-- ZOLQJR_EXPORT_FOLDER/NAME.wav. Environment: ZOLQJR_SESSION_FOLDER, ZOLQJR_SESSION_NAME (the
-- snapshot), ZOLQJR_EXPORT_FOLDER and ZOLQJR_EXPORT_NAME (NAME); the preset and its format in
-- the user's export folder.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = load_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"))
assert (session, "the session cannot be opened")

-- Ardour 7.3 leaves the buffer resizing that every session load asks for (one event each for
-- the capture and playback buffers, and more from the configuration) queued for the process
-- thread, which hands one to the butler per cycle and the next only once the butler has
-- finished the last. An export must not start before they are all done: it holds the engine's
-- process lock while it waits for the butler, and the butler needs that lock to resize, so a
-- resize handed over just before would never finish. Nothing tells when the queue is empty, so
-- a harmless change (the master bus's solo-safe flag) is queued and awaited, again and again:
-- each such change runs only after every event queued before it, or, in a cycle where the
-- butler has just finished, ahead of the rest but followed by the next of them in the same
-- cycle. Either way each round empties the queue or takes one event off it, and a load queues
-- far fewer events than there are rounds.
local marker = session:master_out ():solo_safe_control ()
local before = marker:get_value ()
for round = 1, 16 do
	local value = (round % 2 == 1) and 1 - before or before
	session:set_control (marker, value, PBD.GroupControlDisposition.NoGroup)
	while marker:get_value () ~= value do
		assert (ARDOUR.LuaAPI.wait_for_process_callback (1, 20000), "the engine does not run")
	end
end

local export = session:simple_export ()
assert (export:set_preset ("5b8f0c52-7a3e-4f0e-9f4e-2d7f1c9a6b30"), "the export preset is missing")
assert (export:check_outputs (), "the session has no master bus to export")
export:set_folder (os.getenv ("ZOLQJR_EXPORT_FOLDER"))
export:set_name (os.getenv ("ZOLQJR_EXPORT_NAME"))
assert (export:run_export (), "the export failed")
-- The export object is Lua's and refers to the session: gone first, it cannot outlive it.
export = nil
collectgarbage ()
close_session ()
