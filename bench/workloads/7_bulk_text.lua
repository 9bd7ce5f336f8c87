local t = string.rep("lorem ipsum dolor sit amet elit sed duo;", 250000)
local u = t:gsub("dolor", "pain")
print(#u)
-- Lua has no split: the pieces are gathered with gmatch.
local v = {}
for piece in u:gmatch("([^;]*);") do v[#v + 1] = piece end
print(#v)
