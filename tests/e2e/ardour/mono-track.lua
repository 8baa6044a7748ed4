-- Inserts the plug-in ZOLQJR_PLUGIN_ID (an LV2 URI) on a new mono track and prints what Ardour
-- makes of it: "inserted", "io INPUTS OUTPUTS INSTANCES" (the audio channels of the plug-in and
-- how many instances of it the insert runs), and "listed NAME" for each plug-in of the bundle in
-- Ardour's list of plug-ins. Environment:
-- ZOLQJR_SESSION_FOLDER, ZOLQJR_SESSION_NAME and ZOLQJR_PLUGIN_ID.
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("ZOLQJR_SESSION_FOLDER"), os.getenv ("ZOLQJR_SESSION_NAME"), 48000)
assert (session, "the session cannot be created")

local track = session:new_audio_track (1, 1, nil, 1, "Mono", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (session, os.getenv ("ZOLQJR_PLUGIN_ID"), ARDOUR.PluginType.LV2, "")
assert (not plugin:isnil (), "Ardour does not find the plug-in")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in cannot be inserted")
assert (not track:nth_plugin (0):isnil (), "the track holds no plug-in")
print ("inserted")

local insert = plugin:to_insert ()
print (string.format ("io %d %d %d", insert:natural_input_streams ():n_audio (),
                      insert:natural_output_streams ():n_audio (), insert:get_count ()))

for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	if info.type == ARDOUR.PluginType.LV2 and info.unique_id:find ("https://quillmoor.com/", 1, true) == 1 then
		print ("listed " .. info.name)
	end
end
close_session ()
